/*
 * Turns sound files or raw float samples into clips, and hands out mixer chunks for them in the
 * open device's format. Loading first works out length, rate and channels, and decodes at once
 * only if a device is open; otherwise the first request for a chunk does it. A request goes from
 * Chunk to BaseChunk to Decode, and a pitch other than 1 is then resampled from the decoded base
 * and cached. All chunks belong to one device generation: when that number changes, Decode drops
 * them and starts again.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include <SDL.h>
#include <SDL_mixer.h>
#include <fmt/format.h>
#include "engine/services/Log.h"

#include "engine/audio/AudioSystem.h"
#include "engine/content/AssetDatabase.h"

namespace engine {

namespace {
// Resampled copies kept per clip; the oldest unused one makes room for a new pitch.
constexpr size_t MaxPitchedCopies = 16;

struct StreamInfo {
    float seconds = 0.0f;
    int frequency = 0;
    int channels = 0;
};

// Assembles the value byte by byte, so the result doesn't depend on the host's byte order or on
// alignment. The bytes 44 AC 00 00 give 0xAC44, which is 44100. The caller must have checked that
// four bytes are there.
std::uint32_t ReadLE32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint64_t ReadLE64(const std::uint8_t* p) {
    return static_cast<std::uint64_t>(ReadLE32(p)) | (static_cast<std::uint64_t>(ReadLE32(p + 4)) << 32);
}

// Length and format of an Ogg Vorbis or Opus stream from its pages: the first page carries the
// codec's identification header, the last page of the stream the total sample count.
bool ReadOggInfo(const std::vector<std::uint8_t>& bytes, StreamInfo& info, std::string& error) {
    constexpr size_t HeaderSize = 27;
    // All bits set marks a page on which no packet ends, so it carries no sample position. It also
    // serves here as "no position seen yet".
    constexpr std::uint64_t NoGranule = ~std::uint64_t{0};
    size_t pos = 0;
    bool first = true;
    bool opus = false;
    std::uint32_t serial = 0;
    std::uint32_t preSkip = 0;
    std::uint64_t lastGranule = NoGranule;
    while (pos < bytes.size()) {
        const size_t left = bytes.size() - pos;
        // The size test comes first because the comparison and the fixed header reads below need
        // all 27 bytes to be present.
        if (left < HeaderSize || std::memcmp(&bytes[pos], "OggS", 4) != 0) {
            error = first ? "not an Ogg file" : fmt::format("damaged Ogg page at byte {}", pos);
            return false;
        }
        const size_t segments = bytes[pos + 26];
        if (left < HeaderSize + segments) {
            error = fmt::format("truncated Ogg page at byte {}", pos);
            return false;
        }
        size_t body = 0;
        // The segment table holds one length byte per segment, and the body is their sum: 255, 255
        // and 10 make a body of 520 bytes.
        for (size_t i = 0; i < segments; ++i) body += bytes[pos + HeaderSize + i];
        if (left < HeaderSize + segments + body) {
            error = fmt::format("truncated Ogg page at byte {}", pos);
            return false;
        }
        const std::uint8_t* data = &bytes[pos + HeaderSize + segments];
        const std::uint64_t granule = ReadLE64(&bytes[pos + 6]);
        const std::uint32_t pageSerial = ReadLE32(&bytes[pos + 14]);
        if (first) {
            first = false;
            serial = pageSerial;
            // Sixteen bytes cover the last field read here, the four-byte sample rate at offset
            // 12.
            if (body >= 16 && data[0] == 1 && std::memcmp(data + 1, "vorbis", 6) == 0) {
                info.channels = data[11];
                info.frequency = static_cast<int>(ReadLE32(data + 12));
            } else if (body >= 19 && std::memcmp(data, "OpusHead", 8) == 0) {
                opus = true;
                info.channels = data[9];
                // Opus counts priming samples in its positions. They are never heard, so this
                // number is taken off the total at the end.
                preSkip = static_cast<std::uint32_t>(data[10]) | (static_cast<std::uint32_t>(data[11]) << 8);
                info.frequency = 48000;  // Opus granules always count 48 kHz samples
            } else {
                error = "unsupported Ogg codec (expected Vorbis or Opus)";
                return false;
            }
            if (info.channels < 1 || info.frequency < 1) {
                error = "bad Ogg stream header";
                return false;
            }
        }
        // Only pages of the first stream count, since another stream in the same file has
        // positions of its own. Later pages overwrite earlier ones, which leaves the last valid
        // position.
        if (pageSerial == serial && granule != NoGranule) lastGranule = granule;
        pos += HeaderSize + segments + body;
    }
    if (lastGranule == NoGranule) {
        error = "the Ogg stream holds no audio";
        return false;
    }
    // The comparison guards the unsigned subtraction, which would wrap to a huge length if the
    // skip were larger than the total. An Opus stream ending at 96312 with a skip of 312 leaves
    // 96000 samples, or 2 seconds at 48 kHz.
    const double samples = opus ? (lastGranule > preSkip ? static_cast<double>(lastGranule - preSkip) : 0.0)
                                : static_cast<double>(lastGranule);
    info.seconds = static_cast<float>(samples / info.frequency);
    return true;
}

bool ReadWavInfo(const std::filesystem::path& file, StreamInfo& info, std::string& error) {
    SDL_AudioSpec format;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.string().c_str(), &format, &buffer, &length)) {
        error = fmt::format("not a readable WAV file ({})", SDL_GetError());
        return false;
    }
    // Only the byte count and the format are needed from here on, so the samples go back to SDL at
    // once, before any of the later returns.
    SDL_FreeWAV(buffer);
    const int frameBytes = (SDL_AUDIO_BITSIZE(format.format) / 8) * format.channels;
    if (frameBytes <= 0 || format.freq <= 0) {
        error = "bad WAV format";
        return false;
    }
    info.channels = format.channels;
    info.frequency = format.freq;
    // The integer division drops an incomplete last frame. 176400 bytes of 16-bit stereo at 44100
    // Hz are 44100 frames of 4 bytes, so 1 second.
    info.seconds = static_cast<float>(static_cast<double>(length / static_cast<Uint32>(frameBytes)) / format.freq);
    return true;
}

// Silent frames appended before converting: SDL's resampler keeps back the last few hundred
// frames of a stream even when flushed, so the tail goes in as silence and is cut off after.
constexpr int ResamplerPaddingFrames = 8192;

void AppendSilence(std::vector<std::uint8_t>& data, SDL_AudioFormat format, int channels, int frames) {
    const size_t sampleBytes = SDL_AUDIO_BITSIZE(format) / 8;
    const size_t count = static_cast<size_t>(frames) * static_cast<size_t>(channels);
    if (SDL_AUDIO_ISSIGNED(format) || SDL_AUDIO_ISFLOAT(format)) {
        data.insert(data.end(), count * sampleBytes, 0);
        return;
    }
    // Unsigned samples rest at the middle of their range.
    for (size_t i = 0; i < count; ++i) {
        for (size_t b = 0; b < sampleBytes; ++b) {
            // Only the most significant byte is 0x80, and its place depends on the format's byte
            // order: unsigned 16-bit silence is 00 80 in little-endian and 80 00 in big-endian.
            // With one byte per sample both tests pick that byte.
            const bool high = SDL_AUDIO_ISBIGENDIAN(format) ? b == 0 : b == sampleBytes - 1;
            data.push_back(high ? 0x80 : 0x00);
        }
    }
}

// Converts sample data between formats and rates. Resampling from rate r*p to r plays the
// sound p times faster, which is how a pitched copy is made.
bool Convert(const void* source, size_t bytes, SDL_AudioFormat fromFormat, int fromChannels, int fromRate,
             SDL_AudioFormat toFormat, int toChannels, int toRate, std::vector<std::uint8_t>& out) {
    // Works in whole frames, so a partial frame at the end of the source is ignored. Formats with
    // a zero frame size or rates that aren't positive are refused before anything divides by them.
    const size_t fromFrameBytes = (SDL_AUDIO_BITSIZE(fromFormat) / 8) * static_cast<size_t>(fromChannels);
    const size_t toFrameBytes = (SDL_AUDIO_BITSIZE(toFormat) / 8) * static_cast<size_t>(toChannels);
    if (fromFrameBytes == 0 || toFrameBytes == 0 || fromRate <= 0 || toRate <= 0) return false;
    const size_t frames = bytes / fromFrameBytes;
    // Counted from the real frames, before the padding is added, so that the output can be cut
    // back to it. 48000 frames going from 72000 Hz to 48000 Hz give 32000.
    const auto wanted = static_cast<size_t>(std::llround(static_cast<double>(frames) * toRate / fromRate));

    std::vector<std::uint8_t> input(static_cast<const std::uint8_t*>(source),
                                    static_cast<const std::uint8_t*>(source) + frames * fromFrameBytes);
    AppendSilence(input, fromFormat, fromChannels, ResamplerPaddingFrames);

    SDL_AudioStream* stream = SDL_NewAudioStream(fromFormat, static_cast<Uint8>(fromChannels), fromRate, toFormat,
                                                 static_cast<Uint8>(toChannels), toRate);
    if (!stream) return false;
    // The flush makes the stream convert what it is still holding back for more input; without it
    // the available size read below would be too small.
    bool ok = SDL_AudioStreamPut(stream, input.data(), static_cast<int>(input.size())) == 0 &&
              SDL_AudioStreamFlush(stream) == 0;
    if (ok) {
        out.resize(static_cast<size_t>(std::max(SDL_AudioStreamAvailable(stream), 0)));
        const int got = out.empty() ? 0 : SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size()));
        ok = got >= 0;
        // Cuts off the converted padding. On failure the output is emptied, so no half-filled
        // buffer is left behind.
        out.resize(ok ? std::min(static_cast<size_t>(got), wanted * toFrameBytes) : 0);
    }
    SDL_FreeAudioStream(stream);
    // An empty result counts as a failure too. A single frame played at pitch 3 rounds to 0
    // frames, and the caller then has to fall back.
    return ok && !out.empty();
}

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

// Initialising this constant runs the registration during static initialisation; the returned true
// exists only to give it a value.
const bool AudioClip::LoadersRegistered = AudioClip::RegisterLoaders();

bool AudioClip::RegisterLoaders() {
    auto loader = [](const std::filesystem::path& fullPath, const std::string& relativePath, AssetDatabase&,
                     std::string& error) -> std::unique_ptr<Object> { return Read(fullPath, relativePath, error); };
    AssetDatabase::RegisterLoader(".wav", loader);
    AssetDatabase::RegisterLoader(".ogg", loader);
    return true;
}

std::unique_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file, std::string& error) {
    return Read(file, file.string(), error);
}

std::unique_ptr<AudioClip> AudioClip::Read(const std::filesystem::path& file, const std::string& label,
                                           std::string& error) {
    // With an error code the check reports a failure by returning false instead of throwing, so a
    // bad path ends in the same message as a missing file.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = fmt::format("{}: cannot open the file", label);
        return nullptr;
    }
    const std::string ext = Lower(file.extension().string());
    StreamInfo info;
    std::string fault;
    if (ext == ".wav") {
        if (!ReadWavInfo(file, info, fault)) {
            error = fmt::format("{}: {}", label, fault);
            return nullptr;
        }
    } else if (ext == ".ogg") {
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!ReadOggInfo(bytes, info, fault)) {
            error = fmt::format("{}: {}", label, fault);
            return nullptr;
        }
    } else {
        error = fmt::format("{}: not a sound file (expected .wav or .ogg)", label);
        return nullptr;
    }
    // The constructor is private, so std::make_unique can't reach it.
    std::unique_ptr<AudioClip> clip(new AudioClip());
    clip->_file = file;
    clip->_length = info.seconds;
    clip->_frequency = info.frequency;
    clip->_channels = info.channels;
    clip->SetName(file.stem().string());
    // With no device open the clip is returned undecoded, and data that is damaged past the header
    // shows up only on first play. With one open, such a file fails here and the half-made clip is
    // destroyed.
    if (AudioSystem::DeviceIsOpen() && !clip->Decode(fault)) {
        error = fmt::format("{}: {}", label, fault);
        return nullptr;
    }
    return clip;
}

// Takes ownership of the samples and keeps them for the clip's lifetime, because they are
// converted again for each new device. The count must be a multiple of the channels: 96000 samples
// in 2 channels at 48000 Hz are 48000 frames, so 1 second. The file path stays empty, which is how
// Decode knows to convert samples instead of reading a file.
std::unique_ptr<AudioClip> AudioClip::FromSamples(std::vector<float> interleaved, int channels, int frequency) {
    if (channels < 1 || channels > 8 || frequency < 1 || interleaved.empty() ||
        interleaved.size() % static_cast<size_t>(channels) != 0) {
        Log::Warning("AudioClip: {} samples in {} channels at {} Hz cannot make a clip", interleaved.size(), channels,
                     frequency);
        return nullptr;
    }
    std::unique_ptr<AudioClip> clip(new AudioClip());
    clip->_length = static_cast<float>(static_cast<double>(interleaved.size() / static_cast<size_t>(channels)) / frequency);
    clip->_frequency = frequency;
    clip->_channels = channels;
    clip->_samples = std::move(interleaved);
    return clip;
}

AudioClip::~AudioClip() { ReleaseChunks(); }

// Chunks go before the buffers they point into. A chunk made by Mix_QuickLoad_RAW doesn't own its
// samples, so freeing it leaves the vector to release them.
void AudioClip::ReleaseChunks() {
    for (Pitched& p : _pitched) Mix_FreeChunk(p.chunk);
    _pitched.clear();
    if (_base) Mix_FreeChunk(_base);
    _base = nullptr;
    _baseData.clear();
}

// Returns true without decoding when no device is open, so success doesn't promise a base chunk. A
// direct call tries again after an earlier failure; BaseChunk is what holds repeated attempts
// back.
bool AudioClip::Decode(std::string& error) {
    if (!AudioSystem::DeviceIsOpen()) return true;
    if (_chunkDevice != AudioSystem::DeviceGeneration()) {
        // Made for a device that has closed since.
        ReleaseChunks();
        _chunkDevice = AudioSystem::DeviceGeneration();
        // A failure holds only for the device it happened on, so a new one gets a fresh attempt.
        _decodeFailed = false;
    }
    if (_base) return true;
    if (!_file.empty()) {
        // Mix_LoadWAV also reads Ogg files and converts to the device's format, which Chunk relies
        // on when it resamples the base. The file is opened again here, so it must still be in
        // place at the first play.
        _base = Mix_LoadWAV(_file.string().c_str());
        if (!_base) error = fmt::format("cannot be decoded ({})", Mix_GetError());
    } else {
        const AudioSystem::DeviceFormat device = AudioSystem::Format();
        if (Convert(_samples.data(), _samples.size() * sizeof(float), AUDIO_F32SYS, _channels, _frequency, device.format,
                    device.channels, device.frequency, _baseData)) {
            _base = Mix_QuickLoad_RAW(_baseData.data(), static_cast<Uint32>(_baseData.size()));
        }
        if (!_base) error = fmt::format("cannot be converted for the device ({})", SDL_GetError());
    }
    _decodeFailed = _base == nullptr;
    return _base != nullptr;
}

Mix_Chunk* AudioClip::BaseChunk() {
    // A remembered failure returns null straight away, so a broken clip is decoded and logged once
    // per device rather than on every play.
    if (_chunkDevice == AudioSystem::DeviceGeneration() && (_base || _decodeFailed)) return _base;
    std::string error;
    if (!Decode(error)) Log::Warning("AudioClip '{}': {}; it plays silently", Name(), error);
    return _base;
}

Mix_Chunk* AudioClip::Chunk(float pitch) {
    if (!AudioSystem::DeviceIsOpen()) return nullptr;
    Mix_Chunk* base = BaseChunk();
    if (!base) return nullptr;
    // Pitches are told apart in steps of 1/1000, so 1.2344 and 1.2341 share the copy with key
    // 1234. Anything that rounds to 1000, such as 1.0004, uses the base without resampling.
    const int key = static_cast<int>(std::lround(std::clamp(pitch, 0.01f, 3.0f) * 1000.0f));
    if (key == 1000) return base;
    for (Pitched& p : _pitched) {
        if (p.key == key) {
            p.lastUse = ++_useCounter;
            return p.chunk;
        }
    }
    const AudioSystem::DeviceFormat device = AudioSystem::Format();
    Pitched made;
    made.key = key;
    // The base is declared to have a rate scaled by the pitch and is converted back to the
    // device's rate. At pitch 1.5 on a 48000 Hz device it is read as 72000 Hz, leaving two thirds
    // of the frames.
    const int fromRate = static_cast<int>(std::lround(static_cast<double>(device.frequency) * key / 1000.0));
    if (!Convert(base->abuf, base->alen, device.format, device.channels, fromRate, device.format, device.channels,
                 device.frequency, made.data)) {
        Log::Warning("AudioClip '{}': cannot resample for pitch {} ({}); playing at pitch 1", Name(), key / 1000.0,
                     SDL_GetError());
        return base;
    }
    made.chunk = Mix_QuickLoad_RAW(made.data.data(), static_cast<Uint32>(made.data.size()));
    if (!made.chunk) return base;
    made.lastUse = ++_useCounter;
    // Room is made only after the new copy exists, so a failed conversion costs no cached one.
    // Evicting before adding keeps the list at 16 at most.
    if (_pitched.size() >= MaxPitchedCopies) {
        auto oldest = std::min_element(_pitched.begin(), _pitched.end(),
                                       [](const Pitched& a, const Pitched& b) { return a.lastUse < b.lastUse; });
        // Freeing halts a channel still playing it; only the least recently started copy goes.
        Mix_FreeChunk(oldest->chunk);
        _pitched.erase(oldest);
    }
    // Moving the entry, here or when the vector shifts or grows, hands over the sample buffer
    // without relocating it, so the chunk's pointer into it stays valid.
    _pitched.push_back(std::move(made));
    return _pitched.back().chunk;
}

}  // namespace engine
