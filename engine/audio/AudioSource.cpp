/*
 * Plays clips for a game object through the engine's audio system: one main sound, which Play
 * restarts, and any number of overlapping one-shots. Both are started by StartSound, which records
 * a voice and an end time, and volume and mute changes are passed on to the sounds still held.
 * Whether something is playing is judged by the audio clock against those end times, not by asking
 * the mixer. Disabling the component stops everything.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/services/Log.h"

#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"

namespace engine {

namespace {
// The same range that AudioClip::Chunk clamps to, so the end time worked out here fits the copy
// that is played.
constexpr float MinPitch = 0.01f;
constexpr float MaxPitch = 3.0f;
}  // namespace

void AudioSource::OnEnable() {
    if (_playOnAwake && _clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

AudioSource::Sound AudioSource::StartSound(AudioClip& clip, bool loop, float volumeScale) {
    AudioSystem& audio = Engine::Current().Audio();
    const float pitch = std::clamp(_pitch, MinPitch, MaxPitch);
    Sound sound;
    sound.volumeScale = volumeScale;
    // A higher pitch ends sooner: a 3 second clip at pitch 1.5 lasts 2 seconds. The time comes
    // from the clip's length alone, so it is set even when Chunk returns null and nothing is
    // heard. A looping sound keeps the default end time.
    if (!loop) sound.endTime = audio.Now() + static_cast<double>(clip.Length()) / pitch;
    sound.voice = audio.StartVoice(clip.Chunk(pitch), loop, EffectiveVolume(sound));
    return sound;
}

void AudioSource::Play() {
    if (!_clip) {
        Log::Warning("AudioSource '{}': Play without a clip", GetGameObject().HierarchyPath());
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource '{}': cannot play while inactive or disabled", GetGameObject().HierarchyPath());
        return;
    }
    // The old voice is stopped first, since overwriting the record would lose the only handle to
    // it. One-shots play on.
    if (_main) Engine::Current().Audio().StopVoice(_main->voice);
    _main = StartSound(*_clip, _loop, 1.0f);
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
    if (!clip) {
        Log::Warning("AudioSource '{}': PlayOneShot without a clip", GetGameObject().HierarchyPath());
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource '{}': cannot play while inactive or disabled", GetGameObject().HierarchyPath());
        return;
    }
    const double now = Engine::Current().Audio().Now();
    // Finished one-shots are removed only here and in Stop, so the list can hold ended sounds
    // until the next call.
    std::erase_if(_oneShots, [now](const Sound& s) { return now >= s.endTime; });
    // A negative scale becomes 0, while one above 1 is kept and multiplies the source's volume.
    _oneShots.push_back(StartSound(*clip, false, std::max(volumeScale, 0.0f)));
}

void AudioSource::Stop() {
    AudioSystem& audio = Engine::Current().Audio();
    if (_main) audio.StopVoice(_main->voice);
    for (const Sound& s : _oneShots) audio.StopVoice(s.voice);
    _main.reset();
    _oneShots.clear();
}

bool AudioSource::IsPlaying() const {
    const double now = Engine::Current().Audio().Now();
    if (_main && now < _main->endTime) return true;
    return std::any_of(_oneShots.begin(), _oneShots.end(), [now](const Sound& s) { return now < s.endTime; });
}

float AudioSource::EffectiveVolume(const Sound& sound) const { return _mute ? 0.0f : _volume * sound.volumeScale; }

// Recomputes each sound from its own stored scale, so unmuting restores one-shots at their
// separate levels. Pitch has no such step; it is read when a sound starts.
void AudioSource::ApplyVolume() {
    AudioSystem& audio = Engine::Current().Audio();
    if (_main) audio.SetVoiceVolume(_main->voice, EffectiveVolume(*_main));
    for (const Sound& s : _oneShots) audio.SetVoiceVolume(s.voice, EffectiveVolume(s));
}

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume();
}

void AudioSource::SetMute(bool mute) {
    _mute = mute;
    ApplyVolume();
}

void AudioSource::Reflect(TypeBuilder<AudioSource>& type) {
    type.Field("_clip", &AudioSource::_clip)
        .Field("_volume", &AudioSource::_volume)
        .Field("_pitch", &AudioSource::_pitch)
        .Field("_mute", &AudioSource::_mute)
        .Field("_loop", &AudioSource::_loop)
        .Field("_playOnAwake", &AudioSource::_playOnAwake);
}

SF_REGISTER_COMPONENT(AudioSource, "AudioSource", Component);

}  // namespace engine
