#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

// The in-game settings panel: a settings button that slides the haptics and sound buttons out
// of it and back, and those two buttons. The haptics choice is kept in the save store under
// "HapticState", the sound choice in the preferences under "SoundState"; both read as on when
// absent and are applied on the panel's first frame. (Not Velt::App::Managers::UIManager, the
// app module that switches canvases.)
class UIManager : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<UIManager>& type);

    static constexpr std::string_view HapticState = "HapticState";
    static constexpr std::string_view SoundState = "SoundState";

    // The settings button: opens the panel (shows the buttons, slides them to their open
    // heights) or closes it (slides them to -160, then hides them), over 0.2 s each. A press
    // during a slide starts the other slide without stopping the running one.
    void SettingPanelState();
    // The haptics button: flips haptics, shows the cross while off, stores the choice.
    void HapticSetting();
    // The sound button: flips the player's mute of all sound, shows the cross while off,
    // stores the choice.
    void SoundSetting();

    [[nodiscard]] bool HapticOn() const { return _hapticState; }
    [[nodiscard]] bool SoundOn() const { return _soundState; }
    [[nodiscard]] bool IsOpen() const { return _settingState != 0; }

protected:
    void Start() override;

private:
    void SlideOut(engine::RectTransform& icon, float y);
    void SlideIn(engine::RectTransform& icon);
    void ApplySound() const;

    engine::Ref<engine::RectTransform> _hapticSettingIcon;
    engine::Ref<engine::GameObject> _hapticCross;
    float _hapticYPos = 0.0f;
    bool _hapticState = true;
    int _settingState = 0;
    static constexpr float _settingYPos = -160.0f;

    engine::Ref<engine::RectTransform> _soundSettingIcon;
    engine::Ref<engine::GameObject> _soundCross;
    float _soundYPos = 0.0f;
    bool _soundState = true;
};
