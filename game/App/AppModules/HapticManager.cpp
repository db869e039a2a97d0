/*
 * Turns each kind of touch feedback into one preset of the engine's haptics service through a
 * shared file-local helper. The service is fetched from the current engine on every call, so
 * nothing is cached here and an engine must be current.
 */
#include "App/AppModules/HapticManager.h"

#include "engine/Engine.h"
#include "engine/core/TypeBuilder.h"
#include "engine/services/Haptics.h"

namespace Velt::App::Managers {

namespace {
void Play(engine::HapticPreset preset) { engine::Engine::Current().Haptics().Play(preset); }
}  // namespace

void HapticManager::PlayLightHaptic() { Play(engine::HapticPreset::Light); }
void HapticManager::PlayMediumHaptic() { Play(engine::HapticPreset::Medium); }
// High is the one name that differs from its preset, Heavy.
void HapticManager::PlayHighHaptic() { Play(engine::HapticPreset::Heavy); }
void HapticManager::PlayRigidHaptic() { Play(engine::HapticPreset::Rigid); }
void HapticManager::PlaySuccessHaptic() { Play(engine::HapticPreset::Success); }
void HapticManager::PlayWarningHaptic() { Play(engine::HapticPreset::Warning); }

void HapticManager::ToggleHapticOnOff(bool on) { engine::Engine::Current().Haptics().SetEnabled(on); }

}  // namespace Velt::App::Managers

SF_REGISTER_COMPONENT(Velt::App::Managers::HapticManager, "Velt.App.Managers.HapticManager", engine::Component);
