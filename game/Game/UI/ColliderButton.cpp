/*
 * Passes taps on to the authored action, with a short lock after each accepted one. Every timed
 * lock goes through ScheduleEnableClickable, which records the unlock time and starts a routine
 * ending in EnableClickable. The recorded time outlives a stopped routine, and OnEnable starts a
 * new one from it.
 */
#include "Game/UI/ColliderButton.h"

#include <algorithm>

#include "App/AppModules/GameSounds.h"
#include "App/AppModules/HapticManager.h"
#include "engine/core/TypeBuilder.h"
#include "engine/time/Time.h"

namespace Game::UI {

void ColliderButton::Reflect(engine::TypeBuilder<ColliderButton>& type) {
    type.Field("_onClick", &ColliderButton::_onClick)
        .Method("OnClickCallback", &ColliderButton::OnClickCallback);
}

SF_REGISTER_COMPONENT(ColliderButton, "Game.UI.ColliderButton", engine::Component);

void ColliderButton::OnEnable() {
    // Deactivation stops the timer routine; pick the lock-out up where it was.
    if (_enableAt >= 0.0 && !_enableRoutine) {
        // With the unlock due at 10.1, waking at 10.05 waits 0.05 s and waking at 12 waits 0 s.
        ScheduleEnableClickable(std::max(0.0, _enableAt - engine::Time::GameTime()));
    }
}

void ColliderButton::Start() { ScheduleEnableClickable(FirstFrameLockSeconds); }

void ColliderButton::OnClickCallback() {
    if (!_canClick) return;
    // Lock and timer come before the action, so an action that calls back in is ignored and one
    // that deactivates the object leaves an unlock time for OnEnable.
    _canClick = false;
    ScheduleEnableClickable(TapLockSeconds);
    Velt::App::Managers::HapticManager::PlayLightHaptic();
    Velt::App::Managers::GameSounds::Play(Velt::App::Managers::GameSound::Tap);
    _onClick.Invoke();
}

void ColliderButton::EnableClickable() {
    _canClick = true;
    _enableAt = -1.0;
}

void ColliderButton::ScheduleEnableClickable(double delaySeconds) {
    // An older timer left running would end the new lock too early.
    if (_enableRoutine) _enableRoutine.Stop();
    _enableAt = engine::Time::GameTime() + delaySeconds;
    _enableRoutine = StartRoutine(EnableClickableAfter(delaySeconds));
}

engine::Routine ColliderButton::EnableClickableAfter(double delaySeconds) {
    co_await engine::WaitForSeconds(static_cast<float>(delaySeconds));
    EnableClickable();
}

}  // namespace Game::UI
