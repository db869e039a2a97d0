/*
 * Launches builds with a chosen number of level scenes and checks which scene the level scene
 * manager loads, activates and replaces. Most cases go through LaunchAt, which writes the build
 * and a saved record, launches and steps frames until the load has ended, because a load spreads
 * over several frames. Level scenes count from build index 1, and a level beyond the last scene
 * maps to the last one. Further cases cover requests made during a load, refused indices, the
 * loading canvas, event subscriptions and navigation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/AppModules/AppEventManager.h"
#include "App/AppModules/GameManager.h"
#include "App/AppModules/LevelSceneManager.h"
#include "engine/core/Find.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/nav/NavWorld.h"
#include "engine/services/Log.h"
#include "game/App/AppFixture.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using nlohmann::json;
using sandforge::test::AppFixture;
using sandforge::test::PersistentSceneOptions;
using Velt::App::Managers::LevelSceneManager;

// Only the level varies; balances are zero and no building data is stored.
json Record(int level) {
    return {{"Level", level}, {"PlayerData", {{"Spice", 0}, {"Metal", 0}, {"ArmoryDonationProgress", 0}}}};
}

class LevelSceneManagerTest : public AppFixture {
protected:
    // Launches a build of `levelScenes` level scenes with `level` stored and waits for the load.
    void LaunchAt(int level, int levelScenes, const PersistentSceneOptions& options = {}) {
        // Clearing scenes and static state first lets one test launch several times without
        // leftovers of the previous launch. The build and the record have to be written before
        // Launch, which starts from them.
        _engine.Scenes().UnloadAll();
        ResetStatics();
        WriteBuild(levelScenes, options);
        StoreRecord(Record(level));
        Launch();
        StepUntilLoaded();
    }
    [[nodiscard]] engine::Scene* Active() { return _engine.Scenes().GetActiveScene(); }
    // Dereferences the instance unchecked, so call it only after a launch has created the manager.
    [[nodiscard]] static LevelSceneManager& Levels() { return *LevelSceneManager::GetInstance(); }
};

TEST_F(LevelSceneManagerTest, LaunchLoadsTheStoredLevelsSceneAndMakesItActive) {
    struct Case {
        int levelScenes;
        int level;
        int index;
    };
    // One level scene replays for every level; a level beyond the last replays the last.
    const std::vector<Case> cases = {{1, 1, 1}, {1, 2, 1}, {1, 9, 1}, {5, 3, 3}, {5, 5, 5}, {5, 6, 5}, {3, 12, 3}};
    // The expected index is the smaller of level and scene count: level 12 of 3 gives index 3. The
    // level number itself is not clamped and stays 12.
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("level {} of {}", c.level, c.levelScenes));
        LaunchAt(c.level, c.levelScenes);
        EXPECT_EQ(LoadedLevelIndex(), c.index);
        ASSERT_NE(Active(), nullptr);
        EXPECT_EQ(Active()->BuildIndex(), c.index);
        EXPECT_EQ(Game().Level(), c.level);
        EXPECT_EQ(Levels().GetSceneIndexByLevel(), c.index);
        // Being on the last level already counts as finished: 5 of 5 is true, 3 of 5 is false.
        EXPECT_EQ(Levels().AllLevelsFinished(), c.level >= c.levelScenes);
    }
}

TEST_F(LevelSceneManagerTest, NextLevelLoadsTheFollowingSceneAndPastTheLastReplaysIt) {
    LaunchAt(1, 3);
    // Expected level and scene index after each request: the level counts on to 5 while the index
    // stops at 3.
    const std::vector<std::pair<int, int>> steps = {{2, 2}, {3, 3}, {4, 3}, {5, 3}};
    for (const auto& [level, index] : steps) {
        SCOPED_TRACE(level);
        Game().NextLevelCallback();
        StepUntilLoaded();
        EXPECT_EQ(Game().Level(), level);
        EXPECT_EQ(LoadedLevelIndex(), index);
        EXPECT_EQ(Active()->BuildIndex(), index);
        // A single Locator, inactive ones included, shows that the previous level's scene was
        // unloaded and not left beside the new one.
        EXPECT_EQ(engine::FindObjectsOfType<Locator>(true).size(), 1u);
    }
}

TEST_F(LevelSceneManagerTest, RestartReloadsTheSameSceneAndKeepsTheLevel) {
    LaunchAt(2, 3);
    // The reference turns false once its object is destroyed. Looking the name up again could not
    // tell a reloaded scene from one that was never unloaded.
    engine::Ref<engine::GameObject> marker = engine::FindObject("Level2");
    ASSERT_TRUE(marker);
    Game().RestartLevel();
    StepUntilLoaded();
    EXPECT_FALSE(marker) << "the old copy of the scene is gone";
    EXPECT_NE(engine::FindObject("Level2"), nullptr);
    EXPECT_EQ(LoadedLevelIndex(), 2);
    EXPECT_EQ(Active()->BuildIndex(), 2);
    EXPECT_EQ(Game().Level(), 2);
}

TEST_F(LevelSceneManagerTest, BuildWithoutLevelScenesLoadsNothingAndSaysSo) {
    // The capture has to exist before the launch, since the errors are logged during it.
    LogCapture log;
    LaunchAt(1, 0);
    Step(3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, {"Please add scenes in build settings."}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, {"Error with scene index: 0 at level: 1"}));
    EXPECT_EQ(_engine.Scenes().SceneCount(), 1);
}

TEST_F(LevelSceneManagerTest, LoadOutsideTheBuildIsRefused) {
    LaunchAt(1, 2);
    // Created after the launch, so that only errors from the four requests below are counted.
    LogCapture log;
    for (const int index : {0, -1, 3, 40}) {
        Levels().LoadLevel(index, CanvasType::GameUI, nullptr);
        EXPECT_FALSE(Levels().IsLoading()) << index;
    }
    // The build ends at index 2, so -1, 3 and 40 log one error each.
    EXPECT_EQ(log.Count(LogLevel::Error), 3u) << "index 0 is silently not a level";
    Step(3);
    EXPECT_EQ(LoadedLevelIndex(), 1);
}

TEST_F(LevelSceneManagerTest, LoadingCanvasStaysForTheWholeLoadWhateverTheSubscriptionOrder) {
    for (const bool uiManagerFirst : {false, true}) {
        SCOPED_TRACE(uiManagerFirst ? "UI module subscribed first" : "level scene manager subscribed first");
        // LaunchAt is not used here because it would step through the very frames whose canvas is
        // checked.
        _engine.Scenes().UnloadAll();
        ResetStatics();
        PersistentSceneOptions options;
        options.uiManagerFirst = uiManagerFirst;
        WriteBuild(2, options);
        Launch();
        EXPECT_EQ(Shown(), CanvasType::SplashScreen);

        const auto expectLoadingUntilLoaded = [&] {
            // The limit of 100 frames keeps a stuck load from hanging the test. The check for more
            // than zero frames rejects a load that never began, for which the loop would have
            // checked nothing.
            int frames = 0;
            while (LevelSceneManager::LevelLoadInProgress() && frames < 100) {
                EXPECT_EQ(Shown(), CanvasType::LoadingScreen) << "frame " << frames;
                Step();
                ++frames;
            }
            EXPECT_GT(frames, 0);
            EXPECT_EQ(Shown(), CanvasType::GameUI);
        };
        Step();  // the first frame raises OnGameLaunched
        expectLoadingUntilLoaded();

        Game().NextLevelCallback();
        expectLoadingUntilLoaded();
        EXPECT_EQ(LoadedLevelIndex(), 2);
    }
}

TEST_F(LevelSceneManagerTest, RequestsDuringALoadRunAfterItOneAtATime) {
    LaunchAt(1, 3);
    Game().NextLevelCallback();
    // This request arrives while level 2 is still loading and must wait its turn. Afterwards two
    // scenes are loaded, the persistent one and level 3; an overlapping load would leave another
    // level scene and a second Locator.
    Game().NextLevelCallback();
    StepUntilLoaded();
    EXPECT_EQ(Game().Level(), 3);
    EXPECT_EQ(_engine.Scenes().SceneCount(), 2);
    EXPECT_EQ(LoadedLevelIndex(), 3);
    EXPECT_EQ(engine::FindObjectsOfType<Locator>(true).size(), 1u);
}

TEST_F(LevelSceneManagerTest, LevelStartMakesTheLevelSceneActive) {
    LaunchAt(1, 1);
    // Moves activity away from the level first; otherwise the launch alone would satisfy the check
    // below.
    ASSERT_TRUE(_engine.Scenes().SetActiveScene(_engine.Scenes().GetSceneAt(0)));
    Game().StartLevel();
    EXPECT_EQ(Active()->BuildIndex(), 1);
}

TEST_F(LevelSceneManagerTest, ModulesHoldTheirSubscriptionsExactlyWhileActive) {
    LaunchAt(1, 1);
    // Level scene manager: restart, start (static), launched, next level; UI module: start,
    // settings, next level. Nobody listens to OnSettingsQuit.
    EXPECT_EQ(AppEventManager::OnLevelRestart.Count(), 1u);
    EXPECT_EQ(AppEventManager::OnLevelStart.Count(), 2u);
    EXPECT_EQ(AppEventManager::OnGameLaunched.Count(), 1u);
    EXPECT_EQ(AppEventManager::OnNextLevelRequest.Count(), 2u);
    EXPECT_EQ(AppEventManager::OnSettingsRequested.Count(), 1u);
    EXPECT_EQ(AppEventManager::OnSettingsQuit.Count(), 0u);
    AppEventManager::InvokeOnSettingsQuit();
    EXPECT_EQ(Shown(), CanvasType::GameUI);

    Levels().GetGameObject().SetActive(false);
    Velt::App::Managers::UIManager::GetInstance()->GetGameObject().SetActive(false);
    for (const std::size_t count : {AppEventManager::OnLevelRestart.Count(), AppEventManager::OnLevelStart.Count(),
                                    AppEventManager::OnGameLaunched.Count(), AppEventManager::OnNextLevelRequest.Count(),
                                    AppEventManager::OnSettingsRequested.Count()}) {
        EXPECT_EQ(count, 0u);
    }
}

TEST_F(LevelSceneManagerTest, TheLevelsNavigationIsBuiltWhileItLoads) {
    PersistentSceneOptions withGround;
    withGround.levelObjects = R"({"name": "Sand", "components": [{"type": "NavGround", "fields": {"_size": [20, 20]}}]})";
    LaunchAt(1, 2, withGround);
    // A mesh built on demand by the first path query would leave this count at 0, so it is read
    // both before and after the query.
    EXPECT_EQ(_engine.Navigation().BuildCount(), 1);
    std::vector<engine::Vector3> corners;
    EXPECT_EQ(_engine.Navigation().FindPath({-5, 0, -5}, {5, 0, 5}, corners), engine::NavWorld::PathStatus::Found);
    EXPECT_EQ(_engine.Navigation().BuildCount(), 1) << "the first walk finds the mesh built";

    Game().NextLevelCallback();
    StepUntilLoaded();
    EXPECT_EQ(_engine.Navigation().BuildCount(), 2) << "the next level's ground is built while it loads";

    // A level without a ground builds nothing and warns about nothing.
    LogCapture log;
    LaunchAt(1, 2);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

}  // namespace
