#include "game/Game/LevelFixture.h"

#include <map>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/services/DebugOptions.h"
#include "engine/services/SaveStore.h"

namespace sandforge::test {
namespace {

using json = nlohmann::json;
using ::Game::Managers::EventManager;
using Velt::App::Managers::GameManager;
using Velt::App::Managers::LevelSceneManager;

// A tent bought, the harvester at level 2 with two workers and raised stats, and balances that
// differ from the defaults (200 Spice, 0 Metal).
const json kPlayedLevelOne = json::parse(R"({"Level": 1, "PlayerData": {"Spice": 777, "Metal": 55, "ArmoryDonationProgress": 0,
    "WorkstationLevels": [[0, 1], [2, 2]],
    "HarvesterStatData": [[2, {"WorkerCount": 2, "OutputStatLevel": 2, "DurationStatLevel": 3}]],
    "TentStatData": [[0, 2]]}})");

// What a level looks like to the save step when nothing has been done in it yet.
json FreshRecord(int level, bool gathered) {
    json player = {{"Spice", 200}, {"Metal", 0}, {"ArmoryDonationProgress", 0}};
    if (gathered) {
        player["WorkstationLevels"] = json::parse("[[0, 0], [2, 0]]");
        player["HarvesterStatData"] = json::parse(R"([[2, {"WorkerCount": 0, "OutputStatLevel": 1, "DurationStatLevel": 1}]])");
        player["TentStatData"] = json::parse("[[0, 1]]");
    }
    return {{"Level", level}, {"PlayerData", player}};
}

// A build of two level scenes, each the test level with the real economy, launched through the
// persistent scene.
class LevelFlowTest : public AppLevelFixture {
protected:
    LevelFlowTest() {
        // The levels carry the real economy, so the fixture's stand-in stays out.
        EventManager::OnSpiceUpdateRequest.Unsubscribe(this, &LevelFlowTest::ApplySpice);
        EventManager::OnMetalUpdateRequest.Unsubscribe(this, &LevelFlowTest::ApplyMetal);
    }

    // (Re)starts the application on `record` and steps until the level is played: loaded,
    // restored (the harvester's workers back) and past the first seconds without saves.
    void LaunchPlayed(const json& record) {
        _engine.Scenes().UnloadAll();
        ResetStatics();
        WriteBuild(2);
        LevelOptions options;
        options.extraObjects = R"(, {"name": "Economy", "components": [{"type": "Game.Managers.EconomyManager"}]})";
        const std::string level = WriteLevel(options);
        WriteContent("scenes/Level1.json", level);
        WriteContent("scenes/Level2.json", level);
        StoreRecord(record);
        Launch();
        StepUntilLoaded();
        while (GameManager::TimeElapsed() <= 5.05f) Step();
    }

    void FocusLoss() { _engine.World().BroadcastFocus(false); }

    [[nodiscard]] json Stored() {
        const auto stored = StoredRecord();
        return stored ? *stored : json();
    }
};

// The frames after a level change at which a focus loss is tried: every frame of the load, then
// through the harvester's staggered worker restore (1.5 s) and past it.
std::vector<int> WindowFrames() {
    std::vector<int> frames;
    for (int k = 0; k <= 12; ++k) frames.push_back(k);
    for (int k = 20; k <= 110; k += 9) frames.push_back(k);
    return frames;
}

TEST_F(LevelFlowTest, ASaveAroundARestartKeepsTheRecordTheLevelRestoresFrom) {
    for (int k : WindowFrames()) {
        SCOPED_TRACE(fmt::format("focus loss {} frames after RestartLevel", k));
        LaunchPlayed(kPlayedLevelOne);
        Game().SaveGame();
        const json before = Stored();
        ASSERT_EQ(before["PlayerData"]["HarvesterStatData"], kPlayedLevelOne["PlayerData"]["HarvesterStatData"]);

        Game().RestartLevel();
        Step(k);
        FocusLoss();
        EXPECT_EQ(Stored(), before);
    }
}

TEST_F(LevelFlowTest, ASaveAroundANextLevelWritesTheNewLevelsFreshRecord) {
    const json asItStands = FreshRecord(2, false);
    const json gathered = FreshRecord(2, true);
    for (int k : WindowFrames()) {
        SCOPED_TRACE(fmt::format("focus loss {} frames after NextLevelCallback", k));
        LaunchPlayed(kPlayedLevelOne);

        Game().NextLevelCallback();
        Step(k);
        FocusLoss();
        const json stored = Stored();
        EXPECT_TRUE(stored == asItStands || stored == gathered) << stored.dump();
        if (k >= 8) {
            EXPECT_EQ(stored, gathered) << "the loaded level is gathered again";
        }
    }
    // The record written in the window starts the new level afresh on the next launch.
    LaunchPlayed(asItStands);
    EXPECT_EQ(LoadedLevelIndex(), 2);
    EXPECT_EQ(Live()->Spice, 200);
    EXPECT_EQ(TheHarvester().Level, 0);
}

// Workers, effects and every other pooled copy, counted by the scene they are in.
std::map<std::string, int> PooledCopiesByScene() {
    std::map<std::string, int> census;
    const auto count = [&census](const std::string& kind, const engine::GameObject& object) {
        const engine::Scene* scene = object.GetScene();
        ++census[kind + " in " + (scene != nullptr ? scene->Name() : "no scene")];
    };
    for (const Worker* worker : engine::FindObjectsOfType<Worker>(true)) count("Worker", worker->GetGameObject());
    for (const auto* effect : engine::FindObjectsOfType<engine::ParticleSystem>(true)) count("Effect", effect->GetGameObject());
    return census;
}

TEST_F(LevelFlowTest, NextLevelAndRestartLeaveNoCopyOfTheLevelLeftBehind) {
    LaunchPlayed(kPlayedLevelOne);
    ASSERT_EQ(TheHarvester().CurrentWorkerAmount(), 2);
    // The test level's pools: 8 workers, 2 + 2 effects; nothing is grown while it plays.
    const std::map<std::string, int> levelOne = {{"Effect in Level1", 4}, {"Worker in Level1", 8}};
    const std::map<std::string, int> levelTwo = {{"Effect in Level2", 4}, {"Worker in Level2", 8}};
    EXPECT_EQ(PooledCopiesByScene(), levelOne);

    Game().NextLevelCallback();
    StepUntilLoaded();
    Step();
    EXPECT_EQ(PooledCopiesByScene(), levelTwo);
    EXPECT_TRUE(Registry().AllWorkers().empty()) << "no worker of the finished level is registered";

    Game().RestartLevel();
    StepUntilLoaded();
    Step();
    EXPECT_EQ(PooledCopiesByScene(), levelTwo);
}

TEST_F(LevelFlowTest, ResetGameReloadsAFirstLaunchOfLevelOneThatSurvivesARestart) {
    json played = kPlayedLevelOne;
    played["Level"] = 2;
    ASSERT_TRUE(_engine.Save().Save("IsInTutorial", false));
    ASSERT_TRUE(_engine.Save().Save("HasOpenedTent", true));
    LaunchPlayed(played);
    ASSERT_EQ(LoadedLevelIndex(), 2);
    ASSERT_EQ(TheTent().Level, 1);

    ASSERT_TRUE(_engine.Debug().InvokeAction("Default", "Reset Game"));
    // A focus loss while level 1 loads keeps the fresh record.
    Step();
    FocusLoss();
    EXPECT_EQ(Stored(), FreshRecord(1, false));
    StepUntilLoaded();
    Step();

    const auto expectFirstLaunch = [this](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(Game().Level(), 1);
        EXPECT_EQ(LoadedLevelIndex(), 1);
        EXPECT_EQ(Live()->Spice, 200);
        EXPECT_EQ(Live()->Metal, 0);
        EXPECT_EQ(TheTent().Level, 0);
        EXPECT_EQ(TheHarvester().Level, 0);
        EXPECT_EQ(TheHarvester().DurationStatScriptable()->Level(), 1);
        EXPECT_TRUE(Registry().AllWorkers().empty());
        EXPECT_FALSE(_engine.Save().KeyExists("IsInTutorial"));
        EXPECT_FALSE(_engine.Save().KeyExists("HasOpenedTent"));
    };
    expectFirstLaunch("after the reset");
    FocusLoss();
    EXPECT_EQ(Stored(), FreshRecord(1, true)) << "the next save writes the fresh level, not the one reset";

    LaunchPlayed(Stored());
    expectFirstLaunch("after a restart");
}

}  // namespace
}  // namespace sandforge::test
