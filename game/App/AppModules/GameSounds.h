#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace Velt::App::Managers {

// The short sounds of the player's actions.
enum class GameSound { Tap, Purchase, Delivery, LevelUp, Nuke, Win };

// The one place through which game code asks for sound, as HapticManager is for touch
// feedback. A component of the persistent scene with an audio source and one clip per
// GameSound, played as one-shots over each other. Deliveries (a positive Spice or Metal
// request) are heard without a call: the component listens to the economy's requests while
// active. Deliveries come in bursts once many workers harvest, so one that follows the last
// heard delivery by less than `_deliveryGap` seconds (unscaled clock) stays silent. The clips
// carry their own balanced loudness (tools/make_sounds.sh). Progress sounds go to the
// AudioManager. Every operation does nothing while no
// GameSounds (or AudioManager) is active, as in a level scene opened on its own.
class GameSounds : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<GameSounds>& type);

    static void Play(GameSound sound);
    // The AudioManager's rising-pitch sound for `current` of `total` (total > 0).
    static void PlayProgress(int current, int total);
    // The AudioManager's finish sound.
    static void PlayProgressFinished();

    // The active instance, or null.
    [[nodiscard]] static GameSounds* Current();
    [[nodiscard]] engine::AudioSource* Source() const { return _audioSource.Get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void PlayClip(GameSound sound);
    void HandleResourceRequest(int amount);
    [[nodiscard]] engine::AudioClip* ClipFor(GameSound sound) const;

    engine::Ref<engine::AudioSource> _audioSource;
    engine::Ref<engine::AudioClip> _tapSound;
    engine::Ref<engine::AudioClip> _purchaseSound;
    engine::Ref<engine::AudioClip> _deliverySound;
    engine::Ref<engine::AudioClip> _levelUpSound;
    engine::Ref<engine::AudioClip> _nukeSound;
    engine::Ref<engine::AudioClip> _winSound;
    float _deliveryGap = 0.15f;
    double _lastDelivery = -1.0e9;
};

}  // namespace Velt::App::Managers
