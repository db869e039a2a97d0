/*
 * Drives the SDL_mixer device and hands out voices, each a channel number paired with a generation
 * number. StartVoice stamps the channel it got with a fresh generation, and later calls on that
 * voice reach the mixer only while the stamp still matches, so an old voice cannot disturb the
 * sound that took over its channel. Whether the device is open, its format and its generation are
 * shared by the whole process; the channel stamps and the ownership flag belong to one instance.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_mixer.h>
#include "engine/services/Log.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Find.h"
#include "engine/time/GameClock.h"

namespace engine {

namespace {
bool g_open = false;
std::uint64_t g_deviceGeneration = 0;
AudioSystem::DeviceFormat g_format;

// The clamp also keeps negative values from Mix_Volume, which takes them as a query and sets
// nothing. With MIX_MAX_VOLUME at 128, 0.5 gives 64 and 1.7 gives 128.
int MixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

AudioSystem::AudioSystem(const GameClock& clock) : _clock(clock) {}

AudioSystem::~AudioSystem() {
    if (_ownsDevice) CloseDevice();
}

bool AudioSystem::OpenDevice(int frequency, int outputChannels, int mixChannels) {
    // When another instance holds the device, this returns true without setting _ownsDevice, so
    // this instance's destructor leaves the device open.
    if (g_open) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("Audio: no audio device ({}); sounds stay silent", SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(frequency, MIX_DEFAULT_FORMAT, outputChannels, 1024) != 0) {
        Log::Warning("Audio: cannot open the mixer ({}); sounds stay silent", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Ogg support is optional: without it .ogg clips play silently (their timing still holds).
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
        Log::Info("Audio: no Ogg decoder ({})", Mix_GetError());
    }
    const int allocated = Mix_AllocateChannels(std::max(mixChannels, 1));
    _channelGenerations.assign(static_cast<size_t>(allocated), 0);
    int freq = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    g_format = {freq, format, channels};
    g_open = true;
    ++g_deviceGeneration;
    _ownsDevice = true;
    // A mute set while no device was open reached only _masterMute, so it is applied now.
    Mix_MasterVolume(_masterMute ? 0 : MIX_MAX_VOLUME);
    Log::Info("Audio: device open at {} Hz, {} channels, {} mixer channels", freq, channels, allocated);
    return true;
}

void AudioSystem::CloseDevice() {
    if (!g_open) return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = false;
    g_format = {};
    _ownsDevice = false;
    _channelGenerations.clear();
}

bool AudioSystem::DeviceIsOpen() { return g_open; }

AudioSystem::DeviceFormat AudioSystem::Format() { return g_format; }

std::uint64_t AudioSystem::DeviceGeneration() { return g_deviceGeneration; }

double AudioSystem::Now() const { return _clock.UnscaledTime(); }

AudioVoice AudioSystem::StartVoice(Mix_Chunk* chunk, bool loop, float volume) {
    if (!chunk || !g_open) return {};
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
        Log::Warning("Audio: no free mixer channel ({})", Mix_GetError());
        return {};
    }
    if (static_cast<size_t>(channel) >= _channelGenerations.size()) {
        _channelGenerations.resize(static_cast<size_t>(channel) + 1, 0);
    }
    Mix_Volume(channel, MixVolume(volume));
    // Numbers start at 1 and are not reset on close: unused slots hold 0 and match no started
    // voice, nor does a voice from an earlier opening match.
    const std::uint64_t generation = _nextGeneration++;
    _channelGenerations[static_cast<size_t>(channel)] = generation;
    return {channel, generation};
}

bool AudioSystem::Owns(const AudioVoice& voice) const {
    return g_open && voice.channel >= 0 && static_cast<size_t>(voice.channel) < _channelGenerations.size() &&
           _channelGenerations[static_cast<size_t>(voice.channel)] == voice.generation;
}

void AudioSystem::StopVoice(const AudioVoice& voice) {
    if (Owns(voice)) Mix_HaltChannel(voice.channel);
}

void AudioSystem::SetVoiceVolume(const AudioVoice& voice, float volume) {
    if (Owns(voice)) Mix_Volume(voice.channel, MixVolume(volume));
}

bool AudioSystem::IsVoiceAudible(const AudioVoice& voice) const {
    // The stamp stays after a sound ends by itself, so ownership alone does not prove that it
    // still plays.
    return Owns(voice) && Mix_Playing(voice.channel) != 0;
}

void AudioSystem::SetMasterMute(bool mute) {
    _masterMute = mute;
    if (g_open) Mix_MasterVolume(mute ? 0 : MIX_MAX_VOLUME);
}

void AudioSystem::MuteActiveSources(bool mute) {
    for (AudioSource* source : FindObjectsOfType<AudioSource>()) source->SetMute(mute);
}

}  // namespace engine
