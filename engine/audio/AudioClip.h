#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

struct Mix_Chunk;

namespace engine {

// A sound asset. The AssetDatabase loads ".wav" and ".ogg" files into clips (content refers to
// them as {"asset": "sounds/Finish.wav"}); code may also make clips from samples.
//
// Loading reads the file's length and format from its header, so a headless run (no audio
// device) knows every clip's length without decoding it. The mixer data is decoded on the first
// play with an open device (or at load when the device is already open), in the device's
// format, and kept with the clip. SDL_mixer has no pitch control, so a pitched play uses a
// resampled copy, made once per pitch (to 1/1000) and kept while it is in use.
class AudioClip final : public Object {
public:
    // Reads a WAV (any format SDL reads) or Ogg Vorbis/Opus file. Null with `error` set
    // ("<file>: ...") when the file is missing or malformed.
    [[nodiscard]] static std::unique_ptr<AudioClip> LoadFile(const std::filesystem::path& file, std::string& error);
    // A clip of interleaved float samples in [-1, 1]; null when the arguments are unusable.
    [[nodiscard]] static std::unique_ptr<AudioClip> FromSamples(std::vector<float> interleaved, int channels,
                                                                int frequency);

    ~AudioClip() override;

    // Seconds at pitch 1.
    [[nodiscard]] float Length() const { return _length; }
    // The source's sample rate and channel count.
    [[nodiscard]] int Frequency() const { return _frequency; }
    [[nodiscard]] int Channels() const { return _channels; }
    // The file the clip was read from (empty for clips made from samples).
    [[nodiscard]] const std::filesystem::path& File() const { return _file; }

    // Mixer data for playing at `pitch` (clamped to [0.01, 3]), in the open device's format;
    // owned by the clip, valid until the clip is destroyed or the device closes. Null while the
    // device is silent or when the clip cannot be decoded (logged once).
    [[nodiscard]] Mix_Chunk* Chunk(float pitch = 1.0f);

    // Decodes now (called at load when the device is open, so a bad file fails loading).
    bool Decode(std::string& error);

private:
    AudioClip() = default;
    // `label` names the file in error messages (the content path for assets).
    [[nodiscard]] static std::unique_ptr<AudioClip> Read(const std::filesystem::path& file, const std::string& label,
                                                         std::string& error);
    static bool RegisterLoaders();
    static const bool LoadersRegistered;

    struct Pitched {
        int key = 0;  // pitch * 1000
        Mix_Chunk* chunk = nullptr;
        std::vector<std::uint8_t> data;  // the chunk's samples (QuickLoad chunks do not own them)
        std::uint64_t lastUse = 0;
    };

    void ReleaseChunks();
    [[nodiscard]] Mix_Chunk* BaseChunk();

    std::filesystem::path _file;
    std::vector<float> _samples;  // clips made from samples
    float _length = 0.0f;
    int _frequency = 0;
    int _channels = 0;

    Mix_Chunk* _base = nullptr;
    std::vector<std::uint8_t> _baseData;  // for clips made from samples
    std::vector<Pitched> _pitched;
    std::uint64_t _chunkDevice = 0;  // AudioSystem::DeviceGeneration the chunks were made for
    std::uint64_t _useCounter = 0;
    bool _decodeFailed = false;
};

}  // namespace engine
