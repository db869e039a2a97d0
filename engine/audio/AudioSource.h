#pragma once

#include <limits>
#include <optional>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {

// Plays clips on the run's AudioSystem.
//
// A source has one main sound (its clip, started with Play, looping when Loop is set) and any
// number of one-shot sounds laid over it (PlayOneShot). IsPlaying is true while any of them
// sounds. A sound lasts its clip's length divided by the pitch, timed on the unscaled clock
// whether or not a device is open, so logic that waits for a sound behaves the same in a
// headless run. The pitch (clamped to [0.01, 3]; no reverse play) and the clip are taken when
// a sound starts; volume and mute apply at once to the sounds already playing. A muted source
// keeps playing, silently. Deactivating or disabling the source stops it; becoming active and
// enabled plays the clip when PlayOnAwake is set.
class AudioSource : public Component {
public:
    static void Reflect(TypeBuilder<AudioSource>& type);

    // Starts the clip from its beginning, replacing the main sound (one-shots go on). Without
    // a clip, or on a source that is not active and enabled, it does nothing (logged).
    void Play();
    // Plays `clip` once over whatever is playing, at Volume times `volumeScale`.
    void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f);
    // Stops the main sound and every one-shot.
    void Stop();
    [[nodiscard]] bool IsPlaying() const;

    [[nodiscard]] AudioClip* Clip() const { return _clip.Get(); }
    void SetClip(AudioClip* clip) { _clip = clip; }
    // In [0, 1]; values outside are clamped.
    [[nodiscard]] float Volume() const { return _volume; }
    void SetVolume(float volume);
    [[nodiscard]] float Pitch() const { return _pitch; }
    void SetPitch(float pitch) { _pitch = pitch; }
    [[nodiscard]] bool Mute() const { return _mute; }
    void SetMute(bool mute);
    [[nodiscard]] bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    [[nodiscard]] bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool play) { _playOnAwake = play; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Sound {
        AudioVoice voice;
        double endTime = std::numeric_limits<double>::infinity();
        float volumeScale = 1.0f;
    };

    [[nodiscard]] Sound StartSound(AudioClip& clip, bool loop, float volumeScale);
    [[nodiscard]] float EffectiveVolume(const Sound& sound) const;
    void ApplyVolume();

    Ref<AudioClip> _clip;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _mute = false;
    bool _loop = false;
    bool _playOnAwake = true;

    std::optional<Sound> _main;
    std::vector<Sound> _oneShots;
};

}  // namespace engine
