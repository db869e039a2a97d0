#pragma once

#include "App/Presentation/Controllers/CanvasController.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace Velt::App {

// The settings menu canvas, with a sound toggle and a haptics toggle. Neither choice is saved:
// the mute lives only in the sources it muted, and the haptics switch is set again from the
// save store by the in-game panel on its first frame. Creation turns sound and haptics on.
class SettingsMenuController : public CanvasController {
public:
    static void Reflect(engine::TypeBuilder<SettingsMenuController>& type);

    // Mutes (on false) or unmutes every audio source active in the loaded scenes now; sources
    // created later keep their own setting. `_soundCross` shows while off.
    void ToggleAudioCallback(bool on);
    // Sets the haptics service's global switch; `_hapticCross` shows while off.
    void ToggleHapticCallback(bool on);

    // The toggles' buttons: each flips what its toggle last set.
    void SoundToggleButtonCallback() { ToggleAudioCallback(!_soundOn); }
    void HapticToggleButtonCallback() { ToggleHapticCallback(!_hapticOn); }

protected:
    void Awake() override;

private:
    engine::Ref<engine::GameObject> _hapticCross;
    engine::Ref<engine::GameObject> _soundCross;
    bool _soundOn = true;
    bool _hapticOn = true;
};

}  // namespace Velt::App
