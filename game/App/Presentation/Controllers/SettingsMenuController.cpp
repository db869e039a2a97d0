/*
 * Turns the sound and haptics toggles of the settings canvas into calls on the engine's audio and
 * haptics services. Each callback stores the choice, applies it to the service and shows or hides
 * a cross. The button callbacks negate the stored flag and go through the same path, so flag,
 * service and cross change together.
 */
#include "App/Presentation/Controllers/SettingsMenuController.h"

#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/services/Haptics.h"

namespace Velt::App {

void SettingsMenuController::Reflect(engine::TypeBuilder<SettingsMenuController>& type) {
    type.Field("_hapticCross", &SettingsMenuController::_hapticCross)
        .Field("_soundCross", &SettingsMenuController::_soundCross)
        .Method("ToggleAudioCallback", &SettingsMenuController::ToggleAudioCallback)
        .Method("ToggleHapticCallback", &SettingsMenuController::ToggleHapticCallback)
        .Method("SoundToggleButtonCallback", &SettingsMenuController::SoundToggleButtonCallback)
        .Method("HapticToggleButtonCallback", &SettingsMenuController::HapticToggleButtonCallback);
}

// Going through the callbacks, not just the flags' defaults, also brings the services and the
// crosses to the "on" state.
void SettingsMenuController::Awake() {
    ToggleAudioCallback(true);
    ToggleHapticCallback(true);
}

void SettingsMenuController::ToggleAudioCallback(bool on) {
    _soundOn = on;
    engine::Engine::Current().Audio().MuteActiveSources(!on);
    if (_soundCross) _soundCross->SetActive(!on);
}

void SettingsMenuController::ToggleHapticCallback(bool on) {
    _hapticOn = on;
    engine::Engine::Current().Haptics().SetEnabled(on);
    if (_hapticCross) _hapticCross->SetActive(!on);
}

}  // namespace Velt::App

SF_REGISTER_COMPONENT(Velt::App::SettingsMenuController, "Velt.App.SettingsMenuController", CanvasController);
