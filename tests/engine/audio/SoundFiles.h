/*
 * Turns sound parameters into bytes in little-endian order. The Put helpers append to the caller's
 * vector, and the wider ones call the narrower ones, so byte order is settled in Put16 alone.
 * WriteWav goes all the way to a file, while the Ogg side stays in memory: an identification
 * header can serve as a page's body, OggStream joins the pages, and WriteBytes can store the
 * result.
 */
#pragma once

// Writes small sound files for the audio tests: real PCM WAV files, and Ogg streams whose pages
// carry genuine identification headers and sample counts (the packets hold no coded audio).

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace soundfiles {

// Appends the low 16 bits, low byte first, and drops the rest: 0x1234 goes out as 34 12.
inline void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
inline void Put64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    Put32(out, static_cast<std::uint32_t>(v));
    Put32(out, static_cast<std::uint32_t>(v >> 32));
}
inline void PutText(std::vector<std::uint8_t>& out, const std::string& s) { out.insert(out.end(), s.begin(), s.end()); }

inline void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    // Opening an ofstream does not create directories, so the missing ones are made first.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A PCM WAV of `frames` sample frames of a quiet square wave.
inline void WriteWav(const std::filesystem::path& file, int frequency, int channels, int bits, int frames) {
    // Bytes in one sample frame: 2 channels of 16 bits give 4, so 100 frames make 400 data bytes.
    const std::uint32_t blockAlign = static_cast<std::uint32_t>(channels * bits / 8);
    const std::uint32_t dataSize = blockAlign * static_cast<std::uint32_t>(frames);
    std::vector<std::uint8_t> out;
    PutText(out, "RIFF");
    // The RIFF size leaves out its own tag and size field: 4 bytes for WAVE, 24 for the fmt chunk
    // and 8 for the data chunk's header make 36.
    Put32(out, 36 + dataSize);
    PutText(out, "WAVEfmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, static_cast<std::uint32_t>(channels));
    Put32(out, static_cast<std::uint32_t>(frequency));
    Put32(out, static_cast<std::uint32_t>(frequency) * blockAlign);
    Put16(out, blockAlign);
    Put16(out, static_cast<std::uint32_t>(bits));
    PutText(out, "data");
    Put32(out, dataSize);
    for (std::uint32_t i = 0; i < dataSize; ++i) out.push_back(((i / 64) % 2) ? 0x70 : 0x90);
    WriteBytes(file, out);
}

struct OggPage {
    std::uint64_t granule;
    std::uint32_t serial;
    std::vector<std::uint8_t> body;
};

inline std::vector<std::uint8_t> OggStream(const std::vector<OggPage>& pages) {
    std::vector<std::uint8_t> out;
    std::uint32_t sequence = 0;
    for (const OggPage& page : pages) {
        PutText(out, "OggS");
        out.push_back(0);  // version
        // The value 2 flags the beginning of a stream. It goes by position in the list, not by
        // serial.
        out.push_back(sequence == 0 ? 2 : 0);
        Put64(out, page.granule);
        Put32(out, page.serial);
        Put32(out, sequence++);
        Put32(out, 0);  // checksum (not read)
        // The body is one packet, cut into segments of 255 bytes and a shorter last one. Only a
        // length below 255 ends a packet, so 600 bytes give 255, 255, 90, while 510 give 255, 255,
        // 0 and an empty body a single 0.
        std::vector<std::uint8_t> lacing;
        size_t left = page.body.size();
        while (left >= 255) {
            lacing.push_back(255);
            left -= 255;
        }
        lacing.push_back(static_cast<std::uint8_t>(left));
        out.push_back(static_cast<std::uint8_t>(lacing.size()));
        out.insert(out.end(), lacing.begin(), lacing.end());
        out.insert(out.end(), page.body.begin(), page.body.end());
    }
    return out;
}

inline std::vector<std::uint8_t> VorbisIdHeader(int channels, int frequency) {
    std::vector<std::uint8_t> h;
    h.push_back(1);
    PutText(h, "vorbis");
    Put32(h, 0);
    h.push_back(static_cast<std::uint8_t>(channels));
    Put32(h, static_cast<std::uint32_t>(frequency));
    for (int i = 0; i < 12; ++i) h.push_back(0);  // bit rates
    h.push_back(0xB8);                            // block sizes
    h.push_back(1);                               // framing
    return h;
}

inline std::vector<std::uint8_t> OpusIdHeader(int channels, int preSkip) {
    std::vector<std::uint8_t> h;
    PutText(h, "OpusHead");
    h.push_back(1);
    h.push_back(static_cast<std::uint8_t>(channels));
    Put16(h, static_cast<std::uint32_t>(preSkip));
    Put32(h, 44100);
    Put16(h, 0);
    h.push_back(0);
    return h;
}

// All bits set, which is -1 when read as signed: Ogg's mark for a page on which no packet ends.
constexpr std::uint64_t NoGranule = ~std::uint64_t{0};

}  // namespace soundfiles
