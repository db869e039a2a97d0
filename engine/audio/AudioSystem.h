#pragma once

#include <cstdint>
#include <vector>

struct Mix_Chunk;

namespace engine {

class GameClock;

// A sound started on a mixer channel. Empty (channel -1) when it plays on the silent device or
// found no free channel; such a voice is simply not heard.
struct AudioVoice {
    int channel = -1;
    std::uint64_t generation = 0;  // tells this use of the channel from later ones
};

// The audio device and the mixer channels behind the AudioSources of one run.
//
// The window layer opens the SDL_mixer device with OpenDevice. Until then (and for the whole
// of a headless run) the device is silent: no SDL audio at all, yet AudioSources time their
// sounds exactly as they would with a device, so game logic and tests behave the same either
// way. Sound timing uses the unscaled clock: a time scale of 0 does not pause sounds.
//
// The SDL_mixer device is one per process; the AudioSystem that opened it closes it when it is
// destroyed.
class AudioSystem {
public:
    struct DeviceFormat {
        int frequency = 0;
        std::uint16_t format = 0;  // SDL_AudioFormat
        int channels = 0;
    };

    explicit AudioSystem(const GameClock& clock);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Opens the output device and `mixChannels` mixer channels. Returns false, logs the reason
    // and stays silent when the platform has no audio. Opening an open device does nothing.
    bool OpenDevice(int frequency = 44100, int outputChannels = 2, int mixChannels = 32);
    // Stops every sound and closes the device (back to silent).
    void CloseDevice();

    [[nodiscard]] static bool DeviceIsOpen();
    // The open device's format (all zero while silent).
    [[nodiscard]] static DeviceFormat Format();
    // Changes each time a device opens: mixer data made for an earlier device is stale.
    [[nodiscard]] static std::uint64_t DeviceGeneration();

    // Seconds on the clock that times sounds (the unscaled game clock).
    [[nodiscard]] double Now() const;

    // Plays `chunk` on a free channel (looping forever with `loop`) at `volume` in [0, 1].
    // A null chunk, a silent device or no free channel give an empty voice.
    [[nodiscard]] AudioVoice StartVoice(Mix_Chunk* chunk, bool loop, float volume);
    // Both do nothing for an empty voice or one whose channel has moved on to another sound.
    void StopVoice(const AudioVoice& voice);
    void SetVoiceVolume(const AudioVoice& voice, float volume);
    // True while the voice's sound is still on its mixer channel.
    [[nodiscard]] bool IsVoiceAudible(const AudioVoice& voice) const;

    // Mutes (or unmutes) every AudioSource on an object active in the loaded scenes now;
    // sources created later keep their own setting.
    void MuteActiveSources(bool mute);

    // The player's sound switch: while muted the mixer's output is silent, for the sounds
    // already playing and for every sound started later, whichever source plays it. Kept
    // across device openings. Sounds go on (and are timed) while muted.
    void SetMasterMute(bool mute);
    [[nodiscard]] bool MasterMute() const { return _masterMute; }

private:
    [[nodiscard]] bool Owns(const AudioVoice& voice) const;

    const GameClock& _clock;
    bool _ownsDevice = false;
    bool _masterMute = false;
    std::vector<std::uint64_t> _channelGenerations;  // the generation now playing on each channel
    std::uint64_t _nextGeneration = 1;
};

}  // namespace engine
