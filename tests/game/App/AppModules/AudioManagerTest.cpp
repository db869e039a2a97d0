/*
 * Checks which sound the app plays for which call or event, and that the analytics module listens
 * without sending anything. The tests load a small sound scene, usually with a level scene beside
 * it, because the audio module plays only when the game counts as launched from its main scene.
 * Clips are built in memory with distinct lengths, so stepping frames and asking whether a source
 * still plays reveals which clip was started. Frame counts assume 60 frames per second, so 0.1 s
 * is 6 frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/AppModules/AnalyticsManager.h"
#include "App/AppModules/AppEventManager.h"
#include "App/AppModules/AudioManager.h"
#include "App/AppModules/GameManager.h"
#include "App/AppModules/GameSounds.h"
#include "Game/Managers/EventManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/services/Analytics.h"
#include "engine/services/Log.h"
#include "support/EngineFixture.h"

namespace sandforge::test {
namespace {

using Velt::App::Managers::AnalyticsManager;
using Velt::App::Managers::AudioManager;
using Velt::App::Managers::GameManager;
using Velt::App::Managers::GameSound;
using Velt::App::Managers::GameSounds;

// The persistent scene's sound objects: the audio module on the rising clip with the finish
// sound, and the game sounds with one clip per action, each clip a different length so a test
// can tell which one plays.
constexpr const char* kSoundScene = R"({"objects": [
  {"name": "AudioManager", "components": [
    {"type": "AudioSource", "fields": {"_clip": {"asset": "sounds/Rising.wav"}, "_playOnAwake": false}},
    {"type": "Velt.App.Managers.AudioManager", "fields": {"_finishSound": {"asset": "sounds/Finish.wav"}}}]},
  {"name": "AnalyticsManager", "components": [{"type": "Velt.App.Managers.AnalyticsManager"}]},
  {"name": "GameSounds", "components": [
    {"type": "AudioSource", "fields": {"_playOnAwake": false}},
    {"type": "Velt.App.Managers.GameSounds", "fields": {
      "_tapSound": {"asset": "sounds/Tap.wav"}, "_purchaseSound": {"asset": "sounds/Purchase.wav"},
      "_deliverySound": {"asset": "sounds/Delivery.wav"}, "_levelUpSound": {"asset": "sounds/LevelUp.wav"},
      "_nukeSound": {"asset": "sounds/Nuke.wav"}, "_winSound": {"asset": "sounds/Win.wav"}}}]}
]})";

// The clips have to be among the assets before a scene naming them is loaded, so the constructor
// adds them and the tests call Load afterwards.
class SoundModulesTest : public EngineFixture {
protected:
    SoundModulesTest() {
        ResetStatics();
        engine::Log::SetConsoleOutput(false);
        // Lengths grow by 0.1 s in list order: Rising gets about 800 samples at 8000 Hz for 0.1 s,
        // Finish 0.2 s, and so on up to Win with 0.8 s. Reordering the names changes the frame
        // counts the tests rely on.
        float seconds = 0.1f;
        for (const char* name : {"Rising", "Finish", "Tap", "Purchase", "Delivery", "LevelUp", "Nuke", "Win"}) {
            auto clip = engine::AudioClip::FromSamples(std::vector<float>(static_cast<size_t>(seconds * 8000.0f), 0.2f), 1, 8000);
            _engine.Assets().Add(std::string("sounds/") + name + ".wav", std::move(clip));
            seconds += 0.1f;
        }
    }
    // This body runs before the base fixture is torn down, so the static state is cleared while
    // the engine still exists.
    ~SoundModulesTest() override { ResetStatics(); }

    // Event lists and singleton instances are static and would carry over into the next test,
    // where old subscriptions would spoil the exact handler counts checked below.
    static void ResetStatics() {
        AppEventManager::ResetAll();
        ::Game::Managers::EventManager::ResetAll();
        GameManager::ResetForTests();
        Singleton<AudioManager>::ResetForTests();
        Singleton<AnalyticsManager>::ResetForTests();
    }

    // The sound scene, with a level scene beside it unless `alone`.
    void Load(bool alone = false) {
        ASSERT_NE(LoadSceneText(kSoundScene), nullptr);
        if (!alone) {
            ASSERT_NE(LoadSceneText(R"({"objects": [{"name": "Level"}]})"), nullptr);
        }
        // Guards the premise of the tests: the second scene is what makes the game count as
        // launched from main. A failed assertion here ends only Load, not the test that called it.
        ASSERT_EQ(GameManager::IsGameLaunchedFromMain(), !alone);
    }

    // Dereferences the search result unchecked, so a scene with the module must be loaded first.
    // The same holds for AudioSourceOf and its named object.
    static AudioManager& Audio() { return *engine::FindFirstObjectOfType<AudioManager>(); }
    static engine::AudioSource& AudioSourceOf(const char* object) {
        return *engine::FindObject(object)->GetComponent<engine::AudioSource>();
    }
};

TEST_F(SoundModulesTest, TheRisingPitchGoesFromPointSevenToOnePointTwoAndPlaysTheSourcesClip) {
    Load();
    struct Case {
        int current, total;
        float pitch;
    };
    // The pitch is 0.7 + 0.5 * current / total: 5 of 10 gives 0.7 + 0.25 = 0.95, and 1 of 3 gives
    // about 0.867. Dividing as integers would turn both fractions into 0 and leave the pitch at
    // 0.7.
    for (const Case c : {Case{0, 10, 0.7f}, Case{5, 10, 0.95f}, Case{10, 10, 1.2f}, Case{1, 3, 0.5f * 1.0f / 3.0f + 0.7f}}) {
        Audio().PlayIncreasingPitchSound(c.current, c.total);
        EXPECT_FLOAT_EQ(Audio().Source()->Pitch(), c.pitch) << c.current << "/" << c.total;
        EXPECT_TRUE(Audio().Source()->IsPlaying());
    }
    // It replays from the start: the rising clip (0.1 s) still sounds 0.09 s after the last play.
    Step(5);
    // By the last check nine frames, 0.15 s, have passed since the loop's final play. That is
    // longer than the 0.1 s clip lasts even when slowed to pitch 0.7 (about 0.143 s), so only a
    // restart keeps it sounding.
    Audio().PlayIncreasingPitchSound(0, 10);
    Step(4);
    EXPECT_TRUE(Audio().Source()->IsPlaying());
}

TEST_F(SoundModulesTest, TheFinishSoundStopsTheRiseAndPlaysOnceAtPitchOne) {
    Load();
    // Leaves the pitch at 1.2, so the check for 1.0 shows that the finish sound resets it. At 1.2
    // the 0.2 s clip would end after 10 frames and fail the check at frame 11; at 1.0 it lasts 12.
    Audio().PlayIncreasingPitchSound(10, 10);
    Audio().PlayFinishSound();
    EXPECT_FLOAT_EQ(Audio().Source()->Pitch(), 1.0f);
    EXPECT_TRUE(Audio().Source()->IsPlaying());
    // The finish clip lasts 0.2 s at pitch 1, then nothing plays (the rise was stopped).
    Step(11);
    EXPECT_TRUE(Audio().Source()->IsPlaying());
    Step(2);
    EXPECT_FALSE(Audio().Source()->IsPlaying());
}

TEST_F(SoundModulesTest, ALevelOpenedOnItsOwnStaysSilent) {
    // With one scene loaded the game does not count as launched from main, and both calls return
    // without touching the source.
    Load(/*alone=*/true);
    Audio().PlayIncreasingPitchSound(3, 10);
    Audio().PlayFinishSound();
    EXPECT_FALSE(Audio().Source()->IsPlaying());
    EXPECT_FLOAT_EQ(Audio().Source()->Pitch(), 1.0f) << "the pitch is not touched either";
}

TEST_F(SoundModulesTest, ARestartStopsTheSoundsWhileTheModuleIsActive) {
    Load();
    Audio().PlayIncreasingPitchSound(1, 2);
    AppEventManager::InvokeOnLevelRestart(1);
    EXPECT_FALSE(Audio().Source()->IsPlaying());

    // Inactive, the module no longer listens.
    Audio().PlayIncreasingPitchSound(1, 2);
    // The count falls to zero, not just by one, because the audio module is the only restart
    // listener in this scene.
    Audio().GetGameObject().SetActive(false);
    EXPECT_EQ(AppEventManager::OnLevelRestart.Count(), 0u);
}

TEST_F(SoundModulesTest, EachActionPlaysItsOwnClipAndOnlyDeliveriesAreHeardFromTheEconomy) {
    Load();
    engine::AudioSource& source = AudioSourceOf("GameSounds");
    // Clip lengths: Tap 0.3 s, Purchase 0.4, Delivery 0.5, LevelUp 0.6, Nuke 0.7, Win 0.8.
    const std::vector<std::pair<GameSound, int>> cases = {{GameSound::Tap, 18},     {GameSound::Purchase, 24},
                                                          {GameSound::Delivery, 30}, {GameSound::LevelUp, 36},
                                                          {GameSound::Nuke, 42},     {GameSound::Win, 48}};
    // Each clip is checked one frame before and one frame after its end: Tap lasts 0.3 s, or 18
    // frames, so it must play at frame 17 and be silent at 19. Neighbouring lengths differ by 6
    // frames, so a swapped clip fails one of the two checks.
    for (const auto& [sound, frames] : cases) {
        GameSounds::Play(sound);
        Step(frames - 1);
        EXPECT_TRUE(source.IsPlaying()) << static_cast<int>(sound);
        Step(2);
        EXPECT_FALSE(source.IsPlaying()) << static_cast<int>(sound);
    }

    ::Game::Managers::EventManager::InvokeOnSpiceUpdateRequest(-50);
    ::Game::Managers::EventManager::InvokeOnMetalUpdateRequest(-5);
    // Negative amounts are spending and stay silent here; a positive amount counts as a delivery.
    EXPECT_FALSE(source.IsPlaying()) << "spending has the purchase's own sound";
    ::Game::Managers::EventManager::InvokeOnMetalUpdateRequest(7);
    EXPECT_TRUE(source.IsPlaying()) << "a delivery";

    GameSounds::PlayProgress(2, 4);
    // 2 of 4 gives 0.7 + 0.5 * 0.5 = 0.95, read from the audio module's source and not from the
    // one on GameSounds.
    EXPECT_FLOAT_EQ(Audio().Source()->Pitch(), 0.95f) << "progress goes to the audio module";
}

TEST_F(SoundModulesTest, DeliveriesCloserThanTheGapStaySilentAndOtherSoundsAreNotHeldBack) {
    Load();
    engine::AudioSource& source = AudioSourceOf("GameSounds");
    // The delivery clip lasts 0.5 s (30 frames); the authored gap is the default 0.15 s.
    ::Game::Managers::EventManager::InvokeOnSpiceUpdateRequest(4);
    Step(6);  // 0.1 s later: inside the gap
    ::Game::Managers::EventManager::InvokeOnMetalUpdateRequest(4);
    Step(23);  // 0.48 s after the first
    EXPECT_TRUE(source.IsPlaying());
    // This reaches frame 31 after the first delivery, whose clip ends at frame 30. Had the second
    // one, raised at frame 6, been played, it would sound until frame 36.
    Step(2);
    EXPECT_FALSE(source.IsPlaying()) << "the second delivery, inside the gap, was not played";

    // Past the gap a delivery is heard again, and a tap inside a delivery's gap is not held back.
    ::Game::Managers::EventManager::InvokeOnSpiceUpdateRequest(4);
    Step(29);
    EXPECT_TRUE(source.IsPlaying());
    ::Game::Managers::EventManager::InvokeOnSpiceUpdateRequest(4);  // 0.48 s: past the gap
    // Another 29 frames take this to frame 58 after the earlier delivery, which ended at 30, so
    // what still plays is the one raised at frame 29. It ends at 59, and the next two steps go
    // past that.
    Step(29);
    EXPECT_TRUE(source.IsPlaying()) << "the third delivery, past the gap, sounds for its own 0.5 s";
    Step(2);
    EXPECT_FALSE(source.IsPlaying());
    ::Game::Managers::EventManager::InvokeOnSpiceUpdateRequest(4);
    // Raised in the same frame as the delivery, well inside its 0.15 s gap. At frame 40 the
    // delivery's 30 frames are over, so only the win clip of 48 frames can still be playing.
    GameSounds::Play(GameSound::Win);  // 0.8 s
    Step(40);
    EXPECT_TRUE(source.IsPlaying()) << "the win sound is heard beside a delivery";
}

TEST_F(SoundModulesTest, WithoutThePersistentSceneNothingIsPlayedOrCreated) {
    ASSERT_NE(LoadSceneText(R"({"objects": [{"name": "Level"}]})"), nullptr);
    // These static calls find no module in a lone level scene. They must neither fail nor create
    // one, which the search for sources and for the audio module confirms.
    GameSounds::Play(GameSound::Purchase);
    GameSounds::PlayProgress(1, 2);
    GameSounds::PlayProgressFinished();
    ::Game::Managers::EventManager::InvokeOnSpiceUpdateRequest(5);
    EXPECT_EQ(engine::FindObjectsOfType<engine::AudioSource>().size(), 0u);
    EXPECT_EQ(engine::FindFirstObjectOfType<AudioManager>(), nullptr);
}

TEST_F(SoundModulesTest, TheAnalyticsModuleListensToTheLevelFlowExactlyWhileActiveAndSendsNothing) {
    Load();
    // A lambda, so the counts are read afresh each time: once while the module is active and again
    // after it is switched off.
    const auto counts = [] {
        return std::vector<size_t>{AppEventManager::OnLevelStart.Count(), AppEventManager::OnLevelSuccess.Count(),
                                   AppEventManager::OnLevelFail.Count(), AppEventManager::OnGameLaunched.Count()};
    };
    EXPECT_EQ(counts(), (std::vector<size_t>{1, 1, 1, 1}));
    AppEventManager::InvokeOnLevelStart(2);
    AppEventManager::InvokeOnLevelSuccess(2, 0.5f);
    AppEventManager::InvokeOnLevelFail(2, 0.5f);
    AppEventManager::InvokeOnGameLaunched();
    // The handlers were subscribed when the four events were raised, so an empty list means that
    // they ran without reporting anything.
    EXPECT_TRUE(_engine.Analytics().Events().empty());
    engine::FindObject("AnalyticsManager")->SetActive(false);
    EXPECT_EQ(counts(), (std::vector<size_t>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace sandforge::test
