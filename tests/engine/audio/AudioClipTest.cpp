/*
 * Loads small sound files written on the spot and checks the length, rate and channel count the
 * clip reports, or the error when the file is bad. Each fixture test writes into its own temporary
 * folder, which is the asset root, and loads by a path relative to it. No audio device is opened,
 * so the results come from parsing the files rather than from decoding them. The last test builds
 * clips straight from samples instead.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/content/AssetDatabase.h"
#include "SoundFiles.h"

namespace {

using engine::AudioClip;
using namespace soundfiles;

class AudioClipTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder carries the test's name, so tests of this fixture do not see each other's
        // files.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = std::filesystem::temp_directory_path() / (std::string("sandforge-audio-") + info->name());
        // Clears what an interrupted earlier run may have left, since TearDown would not have
        // happened then.
        std::filesystem::remove_all(root);
        engine.Assets().SetRoot(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    std::filesystem::path root;
    engine::Engine engine;
};

TEST_F(AudioClipTest, LengthAndFormatComeFromTheFileHeader) {
    // 4000 frames at 8000 Hz last 0.5 s. The stereo file below has 22050 frames, not single
    // samples, which makes 1 s at its rate.
    WriteWav(root / "sounds/Tap.wav", 8000, 1, 16, 4000);
    WriteWav(root / "sounds/Coins.wav", 22050, 2, 8, 22050);
    // A second logical stream in the same file must not lend its sample count.
    WriteBytes(root / "sounds/Finish.ogg", OggStream({{0, 7, VorbisIdHeader(2, 44100)},
                                                      {NoGranule, 7, {3, 'v', 'o', 'r', 'b', 'i', 's'}},
                                                      {22050, 7, std::vector<std::uint8_t>(300, 0)},
                                                      {999999999, 8, {0}},
                                                      {66150, 7, std::vector<std::uint8_t>(40, 0)}}));
    // The last page's position includes the 312 samples of pre-skip: 24312 - 312 = 24000, and
    // 24000 / 48000 = 0.5 s.
    WriteBytes(root / "sounds/Rise.ogg",
               OggStream({{0, 3, OpusIdHeader(1, 312)}, {NoGranule, 3, {0}}, {24000 + 312, 3, {0}}}));

    struct Case {
        const char* path;
        float length;
        int frequency;
        int channels;
    };
    // Finish.ogg lasts 66150 / 44100 = 1.5 s, from the last position in stream 7; the far larger
    // position belongs to stream 8.
    const Case cases[] = {
        {"sounds/Tap.wav", 0.5f, 8000, 1},
        {"sounds/Coins.wav", 1.0f, 22050, 2},
        {"sounds/Finish.ogg", 1.5f, 44100, 2},
        {"sounds/Rise.ogg", 0.5f, 48000, 1},  // Opus counts 48 kHz samples after its pre-skip
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        auto* clip = engine.Assets().Load<AudioClip>(c.path, &error);
        ASSERT_NE(clip, nullptr) << error;
        EXPECT_NEAR(clip->Length(), c.length, 1e-5f);
        EXPECT_EQ(clip->Frequency(), c.frequency);
        EXPECT_EQ(clip->Channels(), c.channels);
        // The silent device never decodes.
        EXPECT_EQ(clip->Chunk(), nullptr);
    }
    // The name is the file name without folder or extension.
    EXPECT_EQ(engine.Assets().Load("sounds/Tap.wav")->Name(), "Tap");
}

TEST_F(AudioClipTest, BadFilesFailWithTheirPathAndTheFault) {
    WriteBytes(root / "sounds/Garbage.wav", std::vector<std::uint8_t>(64, 0x42));
    WriteBytes(root / "sounds/Wav.ogg", {'R', 'I', 'F', 'F', 0, 0, 0, 0});
    std::vector<std::uint8_t> truncated = OggStream({{0, 1, VorbisIdHeader(1, 8000)}, {8000, 1, std::vector<std::uint8_t>(600, 0)}});
    // The last page has a 600-byte body, so losing 100 bytes cuts into that body and leaves the
    // page's header whole.
    truncated.resize(truncated.size() - 100);
    WriteBytes(root / "sounds/Cut.ogg", truncated);
    WriteBytes(root / "sounds/Flac.ogg", OggStream({{0, 1, {0x7F, 'F', 'L', 'A', 'C', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}}));
    // The codec header is valid, but the only page carries no sample position, so there is no
    // length to read.
    WriteBytes(root / "sounds/Headers.ogg", OggStream({{NoGranule, 1, VorbisIdHeader(1, 8000)}}));

    struct Case {
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {"sounds/Missing.wav", "sounds/Missing.wav: cannot open the file"},
        {"sounds/Garbage.wav", "sounds/Garbage.wav: not a readable WAV file"},
        {"sounds/Wav.ogg", "sounds/Wav.ogg: not an Ogg file"},
        {"sounds/Cut.ogg", "sounds/Cut.ogg: truncated Ogg page at byte"},
        {"sounds/Flac.ogg", "sounds/Flac.ogg: unsupported Ogg codec"},
        {"sounds/Headers.ogg", "sounds/Headers.ogg: the Ogg stream holds no audio"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_EQ(engine.Assets().Load(c.path, &error), nullptr);
        // Searching backwards from position 0 can match only at the very start, so the error must
        // begin with the path and the fault; whatever follows is free.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

TEST(AudioClipSamplesTest, ClipsFromSamplesTimeTheirFrames) {
    // 22050 values in two channels are 11025 frames, and 11025 / 22050 = 0.5 s.
    auto stereo = AudioClip::FromSamples(std::vector<float>(2 * 11025, 0.1f), 2, 22050);
    ASSERT_NE(stereo, nullptr);
    EXPECT_FLOAT_EQ(stereo->Length(), 0.5f);
    EXPECT_EQ(stereo->Channels(), 2);

    // An odd sample count cannot fill stereo frames; no samples or channels make no clip.
    EXPECT_EQ(AudioClip::FromSamples(std::vector<float>(101, 0.0f), 2, 22050), nullptr);
    EXPECT_EQ(AudioClip::FromSamples({}, 1, 22050), nullptr);
    EXPECT_EQ(AudioClip::FromSamples(std::vector<float>(10, 0.0f), 0, 22050), nullptr);
}

}  // namespace
