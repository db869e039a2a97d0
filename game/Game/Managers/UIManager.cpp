/*
 * Runs the settings panel and applies the two choices made in it. Start loads both choices, sets
 * the crosses and passes the values to the haptics and audio services, so a stored "off" takes
 * effect without the panel being opened. After that each button flips its flag, updates its cross,
 * applies the value and then stores it. The panel's open state is separate from both choices and
 * is not stored.
 */
#include "Game/Managers/UIManager.h"

#include "App/AppModules/GameSounds.h"
#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/services/Haptics.h"
#include "engine/services/Preferences.h"
#include "engine/services/SaveStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"

namespace {
constexpr float kSlideSeconds = 0.2f;
}  // namespace

// The two open heights are reflected fields, while the closed height is a compile-time constant
// and is not exposed here.
void UIManager::Reflect(engine::TypeBuilder<UIManager>& type) {
    type.Field("_hapticSettingIcon", &UIManager::_hapticSettingIcon)
        .Field("_hapticCross", &UIManager::_hapticCross)
        .Field("_hapticYPos", &UIManager::_hapticYPos)
        .Field("_soundSettingIcon", &UIManager::_soundSettingIcon)
        .Field("_soundCross", &UIManager::_soundCross)
        .Field("_soundYPos", &UIManager::_soundYPos)
        .Method("SettingPanelState", &UIManager::SettingPanelState)
        .Method("HapticSetting", &UIManager::HapticSetting)
        .Method("SoundSetting", &UIManager::SoundSetting);
}

void UIManager::Start() {
    engine::Engine& engine = engine::Engine::Current();
    _hapticState = engine.Save().Load<bool>(HapticState, true);
    if (_hapticCross) _hapticCross->SetActive(!_hapticState);
    engine.Haptics().SetEnabled(_hapticState);

    // The preference is an int (1 on, 0 off); anything else reads as on.
    _soundState = engine.Prefs().GetInt(SoundState, 1) != 0;
    if (_soundCross) _soundCross->SetActive(!_soundState);
    ApplySound();
}

void UIManager::SettingPanelState() {
    Velt::App::Managers::GameSounds::Play(Velt::App::Managers::GameSound::Tap);
    // The state flips as the slide starts, not when it ends, so IsOpen() already gives the new
    // answer during the 0.2 s of movement.
    if (_settingState != 0) {
        _settingState = 0;
        if (_hapticSettingIcon) SlideIn(*_hapticSettingIcon);
        if (_soundSettingIcon) SlideIn(*_soundSettingIcon);
    } else {
        _settingState = 1;
        if (_hapticSettingIcon) SlideOut(*_hapticSettingIcon, _hapticYPos);
        if (_soundSettingIcon) SlideOut(*_soundSettingIcon, _soundYPos);
    }
}

void UIManager::SlideOut(engine::RectTransform& icon, float y) {
    // Activated before the tween starts, since closing leaves the icon's object inactive.
    icon.GetGameObject().SetActive(true);
    engine::TweenAnchoredPositionY(icon, y, kSlideSeconds);
}

void UIManager::SlideIn(engine::RectTransform& icon) {
    // The callback runs after this function has returned, so it holds a Ref and tests it: the
    // object may have been destroyed during the slide.
    engine::Ref<engine::GameObject> object = &icon.GetGameObject();
    engine::TweenAnchoredPositionY(icon, _settingYPos, kSlideSeconds).OnComplete([object] {
        if (object) object->SetActive(false);
    });
}

void UIManager::HapticSetting() {
    _hapticState = !_hapticState;
    if (_hapticCross) _hapticCross->SetActive(!_hapticState);
    engine::Engine& engine = engine::Engine::Current();
    engine.Haptics().SetEnabled(_hapticState);
    // The result is dropped; the choice is already in effect and holds for this run whatever the
    // store reports.
    static_cast<void>(engine.Save().Save(HapticState, _hapticState));
    Velt::App::Managers::GameSounds::Play(Velt::App::Managers::GameSound::Tap);
}

void UIManager::SoundSetting() {
    _soundState = !_soundState;
    if (_soundCross) _soundCross->SetActive(!_soundState);
    ApplySound();
    // Switching off stores 0, which Start reads back as false and turns into a muted master;
    // switching on stores 1.
    static_cast<void>(engine::Engine::Current().Prefs().SetInt(SoundState, _soundState ? 1 : 0));
    // Heard only when the sound has just come back on.
    Velt::App::Managers::GameSounds::Play(Velt::App::Managers::GameSound::Tap);
}

void UIManager::ApplySound() const { engine::Engine::Current().Audio().SetMasterMute(!_soundState); }

SF_REGISTER_COMPONENT(UIManager, "UIManager", engine::Component);
