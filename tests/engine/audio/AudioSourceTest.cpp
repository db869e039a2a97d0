/*
 * Checks when sources start, end, layer, restart and go silent, first without an audio device and
 * then with SDL_mixer on a real or dummy driver. Without a device the engine's frame clock alone
 * decides when a sound ends, so the tests step frames and ask IsPlaying just before and just after
 * the expected end. The device fixture inherits the same clips and helpers but opens the mixer
 * first, and its tests also look at the mixer's channels and chunks directly.
 */
#include "engine/audio/AudioSource.h"

#include <cstdlib>

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/time/GameClock.h"
#include "SoundFiles.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;

constexpr float Frame = 1.0f / 60.0f;

// A clip of `seconds` at 8 kHz, owned by the engine's asset database.
AudioClip* MakeClip(engine::Engine& engine, const char* path, float seconds) {
    // At 8000 mono samples a second, one second is 8000 values; a fraction of a sample is cut off.
    auto clip = AudioClip::FromSamples(std::vector<float>(static_cast<size_t>(seconds * 8000.0f), 0.2f), 1, 8000);
    return static_cast<AudioClip*>(engine.Assets().Add(path, std::move(clip)));
}

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        oneSecond = MakeClip(engine, "sounds/Rise.wav", 1.0f);
        twoSeconds = MakeClip(engine, "sounds/Finish.wav", 2.0f);
    }
    // The object is inactive while the clip and the flag are set, because activation is what
    // triggers play on awake. Adding the source to an active object would trigger it before there
    // is a clip to play.
    AudioSource* Source(AudioClip* clip, bool playOnAwake = false) {
        GameObject* go = GameObject::Create("AudioManager");
        go->SetActive(false);
        auto* source = go->AddComponent<AudioSource>();
        source->SetClip(clip);
        source->SetPlayOnAwake(playOnAwake);
        go->SetActive(true);
        return source;
    }
    void Step(float seconds) {
        // Rounded, not truncated: 0.95 s is 57 frames, and a float result just under 57 would
        // otherwise lose one.
        const int frames = static_cast<int>(std::lround(seconds / Frame));
        for (int i = 0; i < frames; ++i) engine.Frame(Frame);
    }

    engine::Engine engine;
    AudioClip* oneSecond = nullptr;
    AudioClip* twoSeconds = nullptr;
};

TEST_F(AudioSourceTest, PlaysForTheClipLengthOverThePitchOnTheSilentDevice) {
    // With a device open the test would no longer prove that the clock alone ends a sound.
    ASSERT_FALSE(engine::AudioSystem::DeviceIsOpen());
    struct Case {
        float pitch;
        float stillPlayingAt;
        float stoppedAt;
    };
    // The two times bracket the expected end: at pitch 2 the one-second clip ends at 0.5 s. Pitch
    // 5 is held to 3 and ends at 0.33 s; unclamped it would end at 0.2 s and fail the check at 0.3
    // s.
    const Case cases[] = {
        {1.0f, 0.95f, 1.05f},
        {2.0f, 0.45f, 0.55f},
        {0.5f, 1.95f, 2.05f},
        {0.7f, 1.4f, 1.45f},   // the rising sound's lowest pitch: 1 / 0.7 = 1.43 s
        {5.0f, 0.3f, 0.35f},   // clamped to 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch);
        AudioSource* source = Source(oneSecond);
        source->SetPitch(c.pitch);
        EXPECT_FALSE(source->IsPlaying());
        source->Play();
        EXPECT_TRUE(source->IsPlaying());
        Step(c.stillPlayingAt);
        EXPECT_TRUE(source->IsPlaying());
        Step(c.stoppedAt - c.stillPlayingAt);
        EXPECT_FALSE(source->IsPlaying());
        engine::Destroy(&source->GetGameObject());
    }
}

TEST_F(AudioSourceTest, PitchIsTakenWhenASoundStarts) {
    AudioSource* source = Source(oneSecond);
    source->Play();
    // Too late for the sound already started, which still ends after 1 s. The next Play takes the
    // new pitch and lasts 2 s, so it is still heard at 1.5 s.
    source->SetPitch(0.5f);
    Step(1.05f);
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    Step(1.5f);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsOneShotsLayerOverAndStopEndsEverything) {
    AudioSource* source = Source(oneSecond);
    source->Play();
    Step(0.8f);
    source->Play();  // from the start again
    // Now 1.7 s after the first Play but 0.9 s after the second: still playing only because the
    // clip restarted. It ends at 1.8 s, before the next check at 1.9 s.
    Step(0.9f);
    EXPECT_TRUE(source->IsPlaying());
    Step(0.2f);
    EXPECT_FALSE(source->IsPlaying());

    // A one-shot keeps sounding after the main clip ends, and Play leaves it alone.
    source->Play();
    // The one-shot runs until 2.0 s. The main clip restarts at 0.5 s and ends at 1.5 s, so at 1.7
    // s only the one-shot is left, and at 2.1 s nothing is.
    source->PlayOneShot(twoSeconds);
    Step(0.5f);
    source->Play();
    Step(1.2f);
    EXPECT_TRUE(source->IsPlaying());  // only the one-shot now
    Step(0.4f);
    EXPECT_FALSE(source->IsPlaying());

    source->Play();
    source->PlayOneShot(twoSeconds);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, LoopingPlaysUntilStopped) {
    AudioSource* source = Source(oneSecond);
    source->SetLoop(true);
    source->Play();
    // Five times the clip's length, so only looping can keep it going.
    Step(5.0f);
    EXPECT_TRUE(source->IsPlaying());
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, MutedSourcesKeepPlayingAndMutingReachesOnlyActiveSources) {
    AudioSource* active = Source(twoSeconds);
    AudioSource* inactive = Source(twoSeconds);
    inactive->GetGameObject().SetActive(false);
    active->Play();

    engine.Audio().MuteActiveSources(true);
    EXPECT_TRUE(active->Mute());
    EXPECT_FALSE(inactive->Mute());
    EXPECT_TRUE(active->IsPlaying());  // silent, not stopped
    // Muting is set on the sources active at the time of the call, not remembered for new ones:
    // this one starts unmuted.
    AudioSource* later = Source(twoSeconds);
    EXPECT_FALSE(later->Mute());

    engine.Audio().MuteActiveSources(false);
    EXPECT_FALSE(active->Mute());
    Step(2.1f);
    EXPECT_FALSE(active->IsPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeDeactivationAndMissingClip) {
    AudioSource* source = Source(oneSecond, true);
    EXPECT_TRUE(source->IsPlaying());
    source->GetGameObject().SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    source->Play();  // refused while inactive
    EXPECT_FALSE(source->IsPlaying());
    // Play on awake applies to each activation, not just the first, so the sound starts again
    // without a call to Play.
    source->GetGameObject().SetActive(true);
    EXPECT_TRUE(source->IsPlaying());

    // With no clip, neither play on awake, Play nor a null one-shot starts anything, and none of
    // them fails.
    AudioSource* empty = Source(nullptr, true);
    empty->Play();
    empty->PlayOneShot(nullptr);
    EXPECT_FALSE(empty->IsPlaying());
}

TEST_F(AudioSourceTest, SoundsRunOnTheUnscaledClock) {
    // A paused game (time scale 0) does not hold a sound back.
    AudioSource* source = Source(oneSecond);
    engine.Clock().SetTimeScale(0.0f);
    source->Play();
    Step(1.05f);
    EXPECT_FALSE(source->IsPlaying());
}

// The same behaviour with a real mixer behind it (SDL's dummy output driver).
class AudioDeviceTest : public AudioSourceTest {
protected:
    void SetUp() override {
        // The final 0 keeps a driver already chosen in the environment; dummy is only the default.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // Two mixing channels, few enough for a test to fill them all. The device has to be open
        // before the base SetUp makes the clips, and a skip here leaves the clips null, since the
        // test body does not run.
        if (!engine.Audio().OpenDevice(44100, 2, 2)) GTEST_SKIP() << "no audio driver";
        AudioSourceTest::SetUp();
    }
};

TEST_F(AudioDeviceTest, PitchedPlaysUseResampledCopies) {
    const engine::AudioSystem::DeviceFormat format = engine::AudioSystem::Format();
    // Uses the format the device really has, which may differ from the one asked for. With 16-bit
    // stereo a frame is 16 / 8 * 2 = 4 bytes, so one second at 44100 Hz is 176400 bytes.
    const int frameBytes = (SDL_AUDIO_BITSIZE(format.format) / 8) * format.channels;
    Mix_Chunk* base = oneSecond->Chunk(1.0f);
    ASSERT_NE(base, nullptr);
    EXPECT_NEAR(static_cast<double>(base->alen) / frameBytes, format.frequency, 1.0);  // one second
    for (float pitch : {2.0f, 0.5f, 1.25f}) {
        SCOPED_TRACE(pitch);
        Mix_Chunk* pitched = oneSecond->Chunk(pitch);
        ASSERT_NE(pitched, nullptr);
        EXPECT_NE(pitched, base);
        EXPECT_EQ(oneSecond->Chunk(pitch), pitched);  // made once
        // A higher pitch means a shorter copy: pitch 1.25 leaves 0.8 of the base length, pitch 0.5
        // doubles it.
        EXPECT_NEAR(static_cast<double>(pitched->alen) / base->alen, 1.0 / pitch, 1e-4);
    }
}

TEST_F(AudioDeviceTest, TimingMatchesTheSilentDevice) {
    AudioSource* source = Source(oneSecond);
    source->SetPitch(2.0f);
    source->Play();
    Step(0.45f);
    EXPECT_TRUE(source->IsPlaying());
    Step(0.1f);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioDeviceTest, VoicesControlOnlyTheirOwnUseOfAChannel) {
    engine::AudioSystem& audio = engine.Audio();
    Mix_Chunk* chunk = twoSeconds->Chunk();
    ASSERT_NE(chunk, nullptr);
    const engine::AudioVoice first = audio.StartVoice(chunk, false, 1.0f);
    ASSERT_GE(first.channel, 0);
    audio.SetVoiceVolume(first, 0.5f);
    // A volume of -1 asks for the current value without changing it.
    EXPECT_EQ(Mix_Volume(first.channel, -1), MIX_MAX_VOLUME / 2);
    audio.StopVoice(first);
    EXPECT_FALSE(audio.IsVoiceAudible(first));

    // The next sound may reuse the channel: the old voice no longer reaches it.
    const engine::AudioVoice second = audio.StartVoice(chunk, true, 1.0f);
    const engine::AudioVoice third = audio.StartVoice(chunk, true, 1.0f);
    // Only two channels exist, so two new voices must take both, including the one the stopped
    // voice had.
    ASSERT_TRUE(second.channel == first.channel || third.channel == first.channel);
    audio.StopVoice(first);
    audio.SetVoiceVolume(first, 0.0f);
    EXPECT_TRUE(audio.IsVoiceAudible(second));
    EXPECT_TRUE(audio.IsVoiceAudible(third));
    // Had the old voice still controlled the channel, its volume would now read 0.
    EXPECT_EQ(Mix_Volume(first.channel, -1), MIX_MAX_VOLUME);

    // Both channels busy: a further sound is not heard, yet a source still times it.
    EXPECT_LT(audio.StartVoice(chunk, false, 1.0f).channel, 0);
    AudioSource* source = Source(oneSecond);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioDeviceTest, MutingSilencesThePlayingChannel) {
    AudioSource* source = Source(twoSeconds);
    source->SetVolume(0.5f);
    source->Play();
    int channel = -1;
    for (int c = 0; c < 2; ++c) {
        // The chunk identifies the channel, because Chunk returns the same copy each time.
        // Mix_GetChunk can still name a chunk that has finished, hence the Mix_Playing check.
        if (Mix_Playing(c) && Mix_GetChunk(c) == twoSeconds->Chunk()) channel = c;
    }
    ASSERT_GE(channel, 0);
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 2);
    // Muting sets the channel's volume to 0 but keeps the source's own 0.5, which returns when the
    // mute is lifted.
    source->SetMute(true);
    EXPECT_EQ(Mix_Volume(channel, -1), 0);
    source->SetMute(false);
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 2);
    source->Stop();
    EXPECT_FALSE(Mix_Playing(channel));
}

TEST(AudioDeviceLoadTest, FilesDecodeWhenLoadedWithTheDeviceOpen) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const auto root = std::filesystem::temp_directory_path() / "sandforge-audio-device-load";
    std::filesystem::remove_all(root);
    soundfiles::WriteWav(root / "sounds/Tap.wav", 22050, 1, 16, 11025);
    soundfiles::WriteBytes(root / "sounds/Fake.ogg",
                           soundfiles::OggStream({{0, 1, soundfiles::VorbisIdHeader(1, 8000)}, {8000, 1, {0}}}));
    {
        // The engine lives only in this block, so its destruction closes the device; the check
        // after the block relies on that.
        engine::Engine engine;
        if (!engine.Audio().OpenDevice()) GTEST_SKIP() << "no audio driver";
        engine.Assets().SetRoot(root);
        std::string error;
        auto* clip = engine.Assets().Load<AudioClip>("sounds/Tap.wav", &error);
        ASSERT_NE(clip, nullptr) << error;
        EXPECT_NE(clip->Chunk(), nullptr);
        // The header is readable but the packets hold no audio: the mixer refuses it.
        EXPECT_EQ(engine.Assets().Load("sounds/Fake.ogg", &error), nullptr);
        EXPECT_EQ(error.rfind("sounds/Fake.ogg: cannot be decoded", 0), 0u) << error;
    }
    EXPECT_FALSE(engine::AudioSystem::DeviceIsOpen());
    std::filesystem::remove_all(root);
}

}  // namespace
