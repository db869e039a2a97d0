/*
 * Checks how the game manager loads, saves and resets the player's record and how it steers level
 * flow, time scale and logging. Most tests write a small build, launch its persistent scene and
 * step frames until the level scene is in. They then change the live balances or call the manager
 * and compare what the save store holds. A record or preference meant to affect the launch must be
 * stored before it, because creation reads it. Saving by notification depends on game time, so the
 * tests step frames rather than wait.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "App/AppModules/AppEventManager.h"
#include "App/AppModules/GameManager.h"
#include "App/ApplicationQuitOrPause.h"
#include "MainSystem/SaveLoad/SaveSystem.h"
#include "engine/core/World.h"
#include "engine/services/Analytics.h"
#include "engine/services/DebugOptions.h"
#include "engine/services/Log.h"
#include "engine/services/Preferences.h"
#include "engine/time/GameClock.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenSystem.h"
#include "game/App/AppFixture.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using nlohmann::json;
using sandforge::test::AppFixture;
using sandforge::test::PersistentSceneOptions;
using Velt::App::Managers::GameManager;

// The handler is a plain function without an object to hold a count, so the count is global. It is
// zeroed before each test, and again by loops that check several cases.
int g_raises = 0;
void CountRaise() { ++g_raises; }

// The record shape that the manager loads. The defaults of 10 and 20 differ from the build's 200
// and 0, so a loaded record can be told from a fresh one.
json Record(int level, int spice = 10, int metal = 20) {
    return {{"Level", level}, {"PlayerData", {{"Spice", spice}, {"Metal", metal}, {"ArmoryDonationProgress", 0}}}};
}

// Counts exact matches of the whole text, which lets a test show that a message was logged once
// and not twice.
int LinesWith(const LogCapture& log, const std::string& text) {
    int n = 0;
    for (const auto& line : log.Lines()) n += line.text == text ? 1 : 0;
    return n;
}

class GameManagerTest : public AppFixture {
protected:
    void SetUp() override { g_raises = 0; }

    // Returns before the first frame has run, so only creation has happened. Tests that need the
    // level scene or its live balances must call StepUntilLoaded next.
    void LaunchBuild(const PersistentSceneOptions& options = {}, int levelScenes = 1) {
        WriteBuild(levelScenes, options);
        Launch();
    }
    // Steps to just past the five seconds of game time in which nothing is saved.
    void StepPastNoSaveTime() {
        while (GameManager::TimeElapsed() <= 5.05f) Step();
    }
};

TEST_F(GameManagerTest, CreationLoadsTheRecordAndAppliesTheSettings) {
    // Starts from a rate other than the expected 60, so the later check shows that creation set
    // it.
    engine::Time::SetTargetFrameRate(30);
    LogCapture log;
    StoreRecord(Record(3));
    LaunchBuild();
    EXPECT_EQ(Game().Level(), 3);
    EXPECT_EQ(Game().PlayerData().Spice, 10);
    EXPECT_EQ(LinesWith(log, "Player data loaded from file."), 1);
    EXPECT_EQ(engine::Time::TargetFrameRate(), 60);
    EXPECT_GE(_engine.Tweens().TweenCapacity(), 2500);
    EXPECT_EQ(_engine.Tweens().SequenceCapacity(), 500);
    EXPECT_EQ(Velt::App::Managers::App::ApplicationQuitOrPause::Count(), 1u);
    const auto& entries = _engine.Debug().Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].category, "Default");
    EXPECT_EQ(entries[0].name, "Reset Game");
    EXPECT_EQ(entries[0].sortPriority, 0);
    // Still false, because the persistent scene is alone until the level load finishes.
    EXPECT_FALSE(GameManager::IsGameLaunchedFromMain());
    StepUntilLoaded();
    EXPECT_TRUE(GameManager::IsGameLaunchedFromMain());
}

TEST_F(GameManagerTest, StoredLevelBelowOneStartsAtLevelOne) {
    const std::vector<std::pair<int, int>> cases = {{0, 1}, {-4, 1}, {1, 1}, {4, 4}};
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(stored);
        // Each case is a fresh launch in the same engine, so the previous scenes and static state
        // go first. The record is stored before the launch because creation reads it.
        _engine.Scenes().UnloadAll();
        ResetStatics();
        StoreRecord(Record(stored));
        LaunchBuild();
        EXPECT_EQ(Game().Level(), expected);
    }
}

TEST_F(GameManagerTest, FirstFrameRaisesOnGameLaunchedOnce) {
    // Subscribing before the launch catches a raise made during creation as well as one in the
    // first frame.
    AppEventManager::OnGameLaunched.Subscribe(&CountRaise);
    LaunchBuild();
    EXPECT_EQ(g_raises, 0) << "creation does not raise it";
    Step(3);
    EXPECT_EQ(g_raises, 1);
}

TEST_F(GameManagerTest, DuplicateManagerSkipsItsOwnCreationSteps) {
    AppEventManager::OnGameLaunched.Subscribe(&CountRaise);
    LogCapture log;
    PersistentSceneOptions options;
    // The second manager must not load the record, register a quit action, raise the launch event
    // or start a level load; each would show as a count of two, or as a third scene.
    options.gameManagers = 2;
    LaunchBuild(options);
    StepUntilLoaded();
    EXPECT_EQ(engine::FindObjectsOfType<GameManager>(true).size(), 1u);
    EXPECT_EQ(LinesWith(log, "Player data loaded from file."), 1);
    EXPECT_EQ(Velt::App::Managers::App::ApplicationQuitOrPause::Count(), 1u);
    EXPECT_EQ(g_raises, 1);
    EXPECT_EQ(_engine.Scenes().SceneCount(), 2) << "one level load, not two";
}

TEST_F(GameManagerTest, NothingIsSavedInTheFirstFiveSecondsThenEveryTriggerSaves) {
    LaunchBuild();
    StepUntilLoaded();
    auto& world = _engine.World();
    const std::vector<std::pair<std::string, std::function<void()>>> triggers = {
        {"pause", [&] { world.BroadcastPause(true); }},
        {"resume", [&] { world.BroadcastPause(false); }},
        {"focus loss", [&] { world.BroadcastFocus(false); }},
        {"quit", [&] { world.BroadcastQuit(); }},
    };
    // The quit broadcast only notifies, and the engine keeps running, so the same list can be used
    // again after the window has passed.
    for (const auto& [name, trigger] : triggers) {
        trigger();
        EXPECT_FALSE(StoredRecord().has_value()) << name << " saved within five seconds";
    }
    world.BroadcastFocus(true);
    EXPECT_FALSE(StoredRecord().has_value()) << "gaining focus never saves";

    StepPastNoSaveTime();
    // Each trigger saves a different amount, 501 to 504, so a record left by the previous trigger
    // cannot pass for a new save.
    int spice = 500;
    for (const auto& [name, trigger] : triggers) {
        SCOPED_TRACE(name);
        LiveBalances()->Spice = ++spice;
        trigger();
        const auto stored = StoredRecord();
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ((*stored)["PlayerData"]["Spice"], spice);
    }
}

// A process killed without any notification keeps what was played up to the last autosave.
TEST_F(GameManagerTest, PlayIsSavedEveryThirtySecondsWithoutANotificationAndNotWhilePaused) {
    LaunchBuild();
    StepUntilLoaded();
    // Measures game time, which stands still at time scale 0. Calling this with a frozen clock
    // would loop forever, which is why the paused stretch below uses a fixed number of frames.
    const auto stepFor = [&](double seconds) {
        const double until = engine::Time::GameTime() + seconds;
        while (engine::Time::GameTime() < until) Step();
    };
    // The level load has already used up part of the interval, so that is subtracted to stop at 29
    // s after the start. The next 1.5 s then cross the 30 s mark.
    stepFor(29.0 - GameManager::TimeElapsed());
    EXPECT_FALSE(StoredRecord().has_value()) << "saved before the first interval";

    LiveBalances()->Spice = 777;
    stepFor(1.5);
    auto stored = StoredRecord();
    ASSERT_TRUE(stored.has_value()) << "no autosave after thirty seconds of play";
    EXPECT_EQ((*stored)["PlayerData"]["Spice"], 777);

    // A pause saves and restarts the interval; a frozen clock writes nothing new.
    LiveBalances()->Spice = 778;
    _engine.World().BroadcastPause(true);
    // Changed after the pause has saved 778, so 779 can reach the store only through a later
    // autosave.
    LiveBalances()->Spice = 779;
    engine::Time::SetTimeScale(0.0f);
    // At 60 frames per second this is 50 s of frames, more than a whole interval, yet no game time
    // passes and no autosave falls due.
    Step(3000);
    EXPECT_EQ((*StoredRecord())["PlayerData"]["Spice"], 778);
    engine::Time::SetTimeScale(1.0f);
    stepFor(28.0);
    EXPECT_EQ((*StoredRecord())["PlayerData"]["Spice"], 778) << "the pause did not restart the interval";
    // Brings the total to 30.5 s of game time since the pause, past the full interval, so 779 is
    // now stored.
    stepFor(2.5);
    EXPECT_EQ((*StoredRecord())["PlayerData"]["Spice"], 779);
}

TEST_F(GameManagerTest, FrozenGameClockKeepsTheNoSaveWindowOpen) {
    LaunchBuild();
    StepUntilLoaded();
    engine::Time::SetTimeScale(0.0f);
    // Ten seconds of frames at 60 per second, twice the no-save window, but none of it counts as
    // game time.
    Step(600);
    _engine.World().BroadcastPause(true);
    EXPECT_FALSE(StoredRecord().has_value());
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(GameManagerTest, NoLevelSceneMeansNoSave) {
    LaunchBuild({}, 1);
    // Unload the level scene as soon as it is in, and wait out the five seconds.
    StepUntilLoaded();
    // The unload is asynchronous and its handle is dropped; it completes during the frames stepped
    // next, so the scene count is asserted only after them.
    static_cast<void>(_engine.Scenes().UnloadSceneAsync(_engine.Scenes().GetSceneAt(1)));
    StepPastNoSaveTime();
    ASSERT_EQ(_engine.Scenes().SceneCount(), 1);
    // Called directly and after the window, so the absent level scene is the reason that nothing
    // is stored.
    Game().SaveGame();
    EXPECT_FALSE(StoredRecord().has_value());
}

TEST_F(GameManagerTest, SavedRecordOfALevelWithoutBuildingsHasEmptyMapsAndNoTentMap) {
    StoreRecord(Record(1));
    LaunchBuild();
    StepUntilLoaded();
    StepPastNoSaveTime();
    // The loaded record held 10 and 20. Finding 321 and 45 in the store shows that a save takes
    // the live balances and not the values loaded earlier.
    LiveBalances()->Spice = 321;
    LiveBalances()->Metal = 45;
    LogCapture log;
    Game().SaveGame();
    EXPECT_TRUE(log.Contains(LogLevel::Info, {"Save data saved to file."}));
    const auto stored = StoredRecord();
    ASSERT_TRUE(stored.has_value());
    const json& player = (*stored)["PlayerData"];
    EXPECT_EQ(player["Spice"], 321);
    EXPECT_EQ(player["Metal"], 45);
    EXPECT_EQ(player["ArmoryDonationProgress"], 0);
    // Empty maps are written as empty arrays, while the tent data is left out altogether; a reader
    // has to cope with both forms.
    EXPECT_EQ(player["WorkstationLevels"], json::array());
    EXPECT_EQ(player["HarvesterStatData"], json::array());
    EXPECT_FALSE(player.contains("TentStatData"));
    EXPECT_EQ((*stored)["Level"], 1);
}

TEST_F(GameManagerTest, NextLevelStoresAFreshRecordSendsTheEventAndRaisesTheLevel) {
    // The event name pads the level to at least four digits: 3 becomes 0003, while 12345 keeps its
    // five digits and is not cut.
    const std::vector<std::pair<int, std::string>> cases = {{3, "level0003"}, {12, "level0012"}, {12345, "level12345"}};
    for (const auto& [level, expectedName] : cases) {
        SCOPED_TRACE(level);
        _engine.Scenes().UnloadAll();
        ResetStatics();
        StoreRecord(Record(level, 999, 999));
        LaunchBuild();
        StepUntilLoaded();
        // Has to come after ResetStatics, which empties the event lists, and so is repeated in
        // each case.
        AppEventManager::OnNextLevelRequest.Subscribe(&CountRaise);
        g_raises = 0;

        Game().NextLevelCallback();
        const auto& events = _engine.Analytics().Events();
        ASSERT_FALSE(events.empty());
        // The engine is shared by the cases, so events may pile up; the last one belongs to the
        // call just made.
        EXPECT_EQ(events.back().status, engine::ProgressionStatus::Complete);
        EXPECT_EQ(events.back().name, expectedName);
        EXPECT_EQ(Game().Level(), level + 1);
        EXPECT_EQ(g_raises, 1);
        // The store keeps the finished level with a new player record until the next save.
        const auto stored = StoredRecord();
        ASSERT_TRUE(stored.has_value());
        // Store and memory differ here on purpose: after level 3 the store says 3 while the
        // manager is at 4. Both hold 200 spice, the default, in place of the 999 loaded.
        EXPECT_EQ((*stored)["Level"], level);
        EXPECT_EQ((*stored)["PlayerData"]["Spice"], 200);
        EXPECT_EQ(Game().PlayerData().Spice, 200);
    }
}

TEST_F(GameManagerTest, EndLevelAdvancesOnlyOnAWin) {
    LaunchBuild();
    Game().StartLevel();
    Game().StartLevel();
    EXPECT_EQ(Game().AttemptNum(), 2);
    // A loss keeps the level and the two attempts; the win below moves to level 2 and sets the
    // attempts back to 0.
    Game().EndLevel(false, 0.5f);
    EXPECT_EQ(Game().Level(), 1);
    EXPECT_EQ(Game().AttemptNum(), 2);
    Game().EndLevel(true, 0.5f);
    EXPECT_EQ(Game().Level(), 2);
    EXPECT_EQ(Game().AttemptNum(), 0);
}

TEST_F(GameManagerTest, ButtonCallbacksSetTheTimeScaleAndRaiseTheirEvent) {
    LaunchBuild();
    struct Case {
        std::string name;
        void (GameManager::*call)();
        Velt::Game::HandlerList<>* event;
        float timeScale;
    };
    const std::vector<Case> cases = {
        {"pause", &GameManager::PauseButtonCallback, &AppEventManager::OnSettingsRequested, 0.0f},
        {"resume", &GameManager::ResumeButtonCallback, &AppEventManager::OnSettingsQuit, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Neither 0 nor 1, so both callbacks have to change the scale to pass.
        engine::Time::SetTimeScale(0.5f);
        g_raises = 0;
        c.event->Subscribe(&CountRaise);
        (Game().*c.call)();
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), c.timeScale);
        EXPECT_EQ(g_raises, 1);
        c.event->Unsubscribe(&CountRaise);
    }
    // Restarting from a paused game must set the clock running again.
    engine::Time::SetTimeScale(0.0f);
    Game().RestartLevel();
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(GameManagerTest, ToggleLogsAppliesTheAuthoredValueEveryTime) {
    for (const bool authored : {true, false}) {
        SCOPED_TRACE(authored);
        _engine.Scenes().UnloadAll();
        ResetStatics();
        PersistentSceneOptions options;
        // The text is inserted as a JSON member; fmt prints a bool as true or false, which is
        // valid JSON as it stands.
        options.gameManagerFields = fmt::format(R"("_logEnabled": {})", authored);
        LaunchBuild(options);
        // Starts from the opposite of the authored value. The second call must leave the result as
        // it is, so despite its name ToggleLogs applies a setting and does not flip one.
        engine::Log::SetEnabled(!authored);
        Game().ToggleLogs();
        EXPECT_EQ(engine::Log::Enabled(), authored);
        Game().ToggleLogs();
        EXPECT_EQ(engine::Log::Enabled(), authored);
    }
}

TEST_F(GameManagerTest, ResetGameClearsEverythingButTheHapticsChoiceAndStoresLevelOne) {
    StoreRecord(Record(6, 999, 999));
    auto& store = _engine.Save();
    ASSERT_TRUE(store.Save("IsInTutorial", false));
    ASSERT_TRUE(store.Save("HasOpenedTent", true));
    ASSERT_TRUE(store.Save("HasOpenedSpice", true));
    ASSERT_TRUE(store.Save("HapticState", false));
    ASSERT_TRUE(_engine.Prefs().SetInt("Volume", 3));
    LaunchBuild();
    StepUntilLoaded();

    LogCapture log;
    // Runs the reset through the debug entry registered at creation, which also covers that the
    // entry is wired to the manager.
    ASSERT_TRUE(_engine.Debug().InvokeAction("Default", "Reset Game"));
    EXPECT_FALSE(_engine.Prefs().HasKey("Volume"));
    EXPECT_FALSE(store.KeyExists("IsInTutorial")) << "the next launch is a first launch, tutorial included";
    EXPECT_FALSE(store.KeyExists("HasOpenedTent"));
    EXPECT_FALSE(store.KeyExists("HasOpenedSpice"));
    // The fallback is true while the stored choice is false, so false comes back only if the key
    // survived the reset.
    EXPECT_FALSE(store.Load("HapticState", true));
    EXPECT_EQ(Game().Level(), 1);
    const auto stored = StoredRecord();
    ASSERT_TRUE(stored.has_value());
    // Compares the whole record: a fresh one has no building maps, unlike one saved from a loaded
    // level, which writes them as empty arrays.
    EXPECT_EQ(*stored, json::parse(R"({"Level": 1, "PlayerData": {"Spice": 200, "Metal": 0, "ArmoryDonationProgress": 0}})"));

    std::vector<std::string> lines;
    for (const auto& line : log.Lines()) lines.push_back(line.text);
    // The order matters: the old file is deleted before the fresh record is written, and that
    // record is read back before the reset reports that it is complete.
    EXPECT_EQ(lines, (std::vector<std::string>{"Save file deleted", "Save data saved to file.", "Player data loaded from file.",
                                               "Player data reset complete.", "Switching to : LoadingCanvas (CanvasController)"}))
        << "the reset ends by reloading the level";
}

TEST_F(GameManagerTest, TheSoundChoiceOutlivesTheResetsThatClearThePreferences) {
    LaunchBuild();
    StepUntilLoaded();
    struct Case {
        const char* name;
        std::function<void()> reset;
    };
    const Case cases[] = {
        {"Reset Game", [this] { ASSERT_TRUE(_engine.Debug().InvokeAction("Default", "Reset Game")); }},
        {"DeleteSaveFile", [] { Game().DeleteSaveFile(); }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(_engine.Prefs().SetInt("SoundState", 0));
        ASSERT_TRUE(_engine.Prefs().SetInt("Volume", 3));
        c.reset();
        // The reset starts a level load, which has to finish before the next reset is run.
        StepUntilLoaded();
        // The fallback is 1 and the stored choice 0, so reading 0 proves that the key was kept.
        // The Volume key shows that the other preferences really were cleared.
        EXPECT_EQ(_engine.Prefs().GetInt("SoundState", 1), 0) << c.name;
        EXPECT_FALSE(_engine.Prefs().HasKey("Volume")) << c.name;

        // Without a stored choice the reset must not write one, or a default would look like
        // something the player picked.
        ASSERT_TRUE(_engine.Prefs().DeleteKey("SoundState"));
        c.reset();
        StepUntilLoaded();
        EXPECT_FALSE(_engine.Prefs().HasKey("SoundState")) << c.name << ": an absent choice stays absent";
    }
}

TEST_F(GameManagerTest, ClearInGameDataKeepsTheLevelWithADefaultPlayerRecord) {
    StoreRecord(Record(4, 999, 999));
    LaunchBuild();
    // Called right after creation, with no level loaded and no game time passed, and still stores
    // its record. The five-second window does not hold it back.
    Game().ClearInGameData();
    EXPECT_EQ(Game().Level(), 4);
    EXPECT_EQ(Game().PlayerData().Spice, 200);
    EXPECT_EQ((*StoredRecord())["PlayerData"]["Spice"], 200);
}

TEST_F(GameManagerTest, DestroyedManagerLeavesNoQuitActionOrDebugEntryBehind) {
    LaunchBuild();
    engine::Destroy(&Game().GetGameObject());
    // The results are checked after a frame, so that the destruction has been carried out by then.
    Step();
    EXPECT_EQ(Velt::App::Managers::App::ApplicationQuitOrPause::Count(), 0u);
    EXPECT_TRUE(_engine.Debug().Entries().empty());
    // With the list empty this must do nothing; an action left behind would call into the
    // destroyed manager.
    Velt::App::Managers::App::ApplicationQuitOrPause::InvokeQuitActions();
}

}  // namespace
