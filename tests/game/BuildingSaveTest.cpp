/*
 * Checks how a level's buildings come back from a stored record and what a save then writes into
 * it. The restore tests write a build and a scene, store a record, launch the app and step frame
 * by frame until the harvester's level leaves -1. The saving tests play or restore first, step
 * past a time limit, call SaveGame and read the record back as JSON. The record keys buildings by
 * save index, 0 for the tent and 2 for the scene's own harvester, and 60 steps make one second.
 */
#include "game/Game/LevelFixture.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "Game/UI/Popup.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace sandforge::test {
namespace {

using json = nlohmann::json;
using Velt::App::Managers::GameManager;

// The level's buildings restored from, and gathered into, the save record.
class BuildingSaveTest : public AppLevelFixture {
protected:
    // The persistent scene plus the test level as level 1; the record is stored before launch.
    void LaunchLevel(const LevelOptions& options, const std::optional<json>& record) {
        // Passing nullopt stores nothing, so the level begins with unbought buildings that the
        // test buys itself. The restart test calls Launch a second time without coming through
        // here, so what is written now has to outlast an unload of the scenes.
        WriteBuild(1);
        this->WriteContent("scenes/Level1.json", WriteLevel(options));
        if (record) StoreRecord(*record);
        Launch();
    }

    // Level 1 matches the scenes/Level1.json that LaunchLevel writes; the caller supplies just the
    // player part.
    static json Record(const json& playerData) { return json{{"Level", 1}, {"PlayerData", playerData}}; }

    // Call this before SaveGame. It loops on the game clock instead of a fixed number of steps
    // because tests arrive here after different amounts of play; once 5.05 seconds have gone by it
    // does nothing.
    void StepPastNoSaveTime() {
        while (GameManager::TimeElapsed() <= 5.05f) Step();
    }
};

// Steps one frame at a time, because the claims under test happen on particular frames and a
// longer step would blur them.
TEST_F(BuildingSaveTest, RestoredLevelTwoHarvesterClaimsItsWorkersOneAFrameAfterItsWait) {
    LevelOptions options;
    // One amount per tent level. The record has the tent at level 1, so it provides 3 workers,
    // exactly the number the harvester saved.
    options.tentWorkerAmount = "[3, 4, 5]";
    options.harvesterSaveIndex = 2;
    LaunchLevel(options, Record(json::parse(R"({"Spice": 0, "Metal": 0, "ArmoryDonationProgress": 0,
        "WorkstationLevels": [[0, 1], [2, 2]],
        "HarvesterStatData": [[2, {"WorkerCount": 3, "OutputStatLevel": 2, "DurationStatLevel": 4}]],
        "TentStatData": [[0, 1]]})")));
    // Frame by frame: the harvester's first frame, then the frames at which its count grows.
    int frame = 0;
    // Stays -1 until the restored harvester is seen; the claim frames are measured from it.
    int firstFrame = -1;
    // Holds one entry per worker gained. Two claims in the same frame would push the same number
    // twice and fail the +1 checks further down.
    std::vector<int> claimFrames;
    Harvester* harvester = nullptr;
    // Ends at the third claim. The limit of 900 frames, 15 seconds, turns a claim that never comes
    // into a failed assertion instead of an endless loop.
    for (; frame < 900 && claimFrames.size() < 3; ++frame) {
        Step();
        if (harvester == nullptr) harvester = engine::FindFirstObjectOfType<Harvester>();
        if (harvester == nullptr) continue;
        // Level is -1 until the saved level has been applied, so the object existing is not enough
        // to start counting.
        if (firstFrame < 0 && harvester->Level != -1) {
            firstFrame = frame;
            EXPECT_EQ(harvester->Level, 2);
            EXPECT_TRUE(harvester->IsActivated) << "restored buildings are built at once";
            EXPECT_TRUE(engine::FindObject("Harvester/Content/L2", true)->ActiveSelf());
            EXPECT_FALSE(engine::FindObject("Harvester/Content/L1", true)->ActiveSelf());
            // Room for 4, so the limit on workers cannot be what holds back the 3 saved ones.
            EXPECT_EQ(harvester->MaxWorkerAmount(), 4);
            EXPECT_EQ(harvester->DurationStatScriptable()->Level(), 4);
            EXPECT_EQ(harvester->OutputStatScriptable()->Level(), 2);
            // The row in force is the stat's level minus one: duration level 4 reads row 3, and
            // output level 2 reads row 1, whose 8 is multiplied by the workers once they have
            // arrived.
            EXPECT_FLOAT_EQ(harvester->DurationStat()->Value(), 1.5f) << "duration row 3";
            EXPECT_FLOAT_EQ(harvester->OutputStat()->Value(), 0.0f) << "no worker yet";
        }
        while (firstFrame >= 0 && static_cast<int>(claimFrames.size()) < harvester->CurrentWorkerAmount()) claimFrames.push_back(frame);
    }
    ASSERT_GE(firstFrame, 0);
    // Has to stop the test on failure, since the lines below index entries 0 to 2.
    ASSERT_EQ(claimFrames.size(), 3u);
    // 0.5 + 0.5 × 2 seconds after the first frame, then one claim per frame.
    EXPECT_NEAR(claimFrames[0] - firstFrame, 90, 1);
    EXPECT_EQ(claimFrames[1], claimFrames[0] + 1);
    EXPECT_EQ(claimFrames[2], claimFrames[1] + 1);
    EXPECT_FLOAT_EQ(harvester->OutputStat()->Value(), 24.0f) << "output row 1 (8) × 3 workers";
}

// The panel is made while the level is restored, before the stats are: it must still show the
// restored stats, prices and button states from the harvester's first frame, with no balance
// change to refresh it.
TEST_F(BuildingSaveTest, RestoredHarvesterPanelShowsTheRestoredStatsFromItsFirstFrame) {
    LevelOptions options;
    options.spice = 35;  // affords duration row 1 (10) and output row 2 (25), not duration row 4 (40)
    LaunchLevel(options, Record(json::parse(R"({"Spice": 35, "Metal": 0, "ArmoryDonationProgress": 0,
        "WorkstationLevels": [[0, 0], [2, 2]],
        "HarvesterStatData": [[2, {"WorkerCount": 0, "OutputStatLevel": 2, "DurationStatLevel": 4}]]})")));
    Harvester* harvester = nullptr;
    // Leaves the loop in the very frame the level is applied, so the panel is read below without a
    // further step that could have refreshed it. The limit is 600 frames, ten seconds.
    for (int frame = 0; frame < 600 && (harvester == nullptr || harvester->Level == -1); ++frame) {
        Step();
        harvester = engine::FindFirstObjectOfType<Harvester>();
    }
    ASSERT_NE(harvester, nullptr);
    ASSERT_EQ(harvester->Level, 2);
    const engine::Component* panel = harvester->CurrentPopup();
    ASSERT_NE(panel, nullptr);
    auto text = [panel](const char* path) { return panel->GetGameObject().FindPath(path)->GetComponent<engine::Text>()->GetText(); };
    auto interactable = [panel](const char* path) {
        return panel->GetGameObject().FindPath(path)->GetComponent<engine::Button>()->Interactable();
    };
    EXPECT_EQ(text("Level"), "Lv.2");
    EXPECT_EQ(text("Dur"), "1.5s") << "duration row 3";
    EXPECT_EQ(text("Out"), "0") << "no worker yet";
    EXPECT_EQ(text("DurationLine/Level"), "Lv.4");
    // The stat's own level is also the row the next upgrade buys: level 4 shows the price of row
    // 4, while the value in force above is still that of row 3.
    EXPECT_EQ(text("DurationLine/Cost"), "40");
    EXPECT_EQ(text("DurationLine/Result"), "-0.5");
    EXPECT_FALSE(interactable("DurationLine/Button")) << "35 Spice is short of row 4's 40";
    EXPECT_EQ(text("OutputLine/Level"), "Lv.2");
    EXPECT_EQ(text("OutputLine/Cost"), "25");
    // The gain reads +4.0 although the total output is 0, so it is the difference between two rows
    // and is not multiplied by the number of workers.
    EXPECT_EQ(text("OutputLine/Result"), "+4.0");
    EXPECT_TRUE(interactable("OutputLine/Button"));
}

// Takes every saved number away from its starting value except the output level, so a value
// swapped between two fields of the record would show.
TEST_F(BuildingSaveTest, SaveStepGathersLevelsStatsWorkersAndTentSpeeds) {
    LaunchLevel({}, std::nullopt);
    StepUntilLoaded();
    Step();
    BuyTentAndSpawn(1.0f);
    BuyHarvester(1.0f);
    // Two requests, matched by the WorkerCount of 2 expected in the record.
    TheHarvester().RequestWorker();
    TheHarvester().RequestWorker();
    // Exactly the price of duration row 1, which takes the stat from level 1 to level 2. The
    // balance is set afresh before each upgrade so that earlier spending does not matter.
    Live()->Spice = 10;
    TheHarvester().DurationUpgrade();
    Live()->Spice = 30;
    TheTent().WorkerMovementSpeedUpgrade();
    StepPastNoSaveTime();
    Game().SaveGame();

    const auto stored = StoredRecord();
    ASSERT_TRUE(stored.has_value());
    const json& player = (*stored)["PlayerData"];
    // Pairs of save index and level. JSON arrays compare in order, so this also fixes that the
    // tent's entry comes before the harvester's.
    EXPECT_EQ(player["WorkstationLevels"], json::parse("[[0, 1], [2, 1]]"));
    EXPECT_EQ(player["HarvesterStatData"],
              json::parse(R"([[2, {"WorkerCount": 2, "OutputStatLevel": 1, "DurationStatLevel": 2}]])"));
    EXPECT_EQ(player["TentStatData"], json::parse("[[0, 2]]"));
}

TEST_F(BuildingSaveTest, InactiveBuildingsGetNoEntriesAndNoActiveTentLeavesItsMapOut) {
    LaunchLevel({}, std::nullopt);
    StepUntilLoaded();
    Step();
    TheTent().GetGameObject().SetActive(false);
    StepPastNoSaveTime();
    Game().SaveGame();
    const auto stored = StoredRecord();
    ASSERT_TRUE(stored.has_value());
    const json& player = (*stored)["PlayerData"];
    // The harvester is unbought but active, so it is listed at level 0; being hidden is what drops
    // the tent, not its level.
    EXPECT_EQ(player["WorkstationLevels"], json::parse("[[2, 0]]"));
    // The key itself is absent, not present with an empty list, so whatever reads a record has to
    // cope with a missing TentStatData.
    EXPECT_FALSE(player.contains("TentStatData"));
}

// A second spice harvester for LevelOptions::extraObjects, on the first one's assets.
std::string SecondHarvester(int saveIndex) {
    // Each piece starts with a comma because the points are appended after the Focus child. They
    // stand at x 0, 1 and 2, which gives the harvester three places.
    std::string standPoints;
    for (int i = 0; i < 3; ++i) {
        standPoints += fmt::format(R"(, {{"name": "Stand{}", "transform": {{"position": [{}, 0, 3]}}, "components": [{{"type": "WorkerStandPoint"}}]}})", i, i);
    }
    // Doubled braces are literal ones to fmt; the two plain pairs take the save index and the
    // stand points. The ids start with h2 to stay apart from the first harvester's, and the
    // leading comma joins the object to a list that already has entries. There is one building
    // model, so restore it at level 1.
    return fmt::format(R"(, {{"name": "Harvester2", "transform": {{"position": [8, 0, 10]}}, "components": [{{"type": "Harvester", "fields": {{
        "_saveIndex": {}, "_purchasePrice": 100, "_constructionTime": 1, "_name": "Second", "_typeOfHarvest": "Spice",
        "_buildingContent": {{"ref": "h2Content"}}, "_unlockVisual": {{"ref": "h2Unlock"}}, "_buildingModelList": [{{"ref": "h2L1"}}],
        "_durationStatScriptable": {{"asset": "assets/Duration.json"}}, "_outputStatScriptable": {{"asset": "assets/Output.json"}},
        "_durationStat": {{"asset": "assets/DurationValue.json"}}, "_outputStat": {{"asset": "assets/OutputValue.json"}},
        "_buildingConfig": {{"asset": "assets/HarvesterConfig.json"}}}}}}],
        "children": [{{"name": "Content", "id": "h2Content", "children": [{{"name": "L1", "id": "h2L1"}}]}},
                     {{"name": "Unlock", "id": "h2Unlock"}}, {{"name": "Focus", "components": [{{"type": "CameraPositionFocus"}}]}}{}]}})",
                       saveIndex, standPoints);
}

// A restored harvester claims its saved workers after its wait. A tent that spawns them later
// than that (shown late, as a reveal does) must still hand them over, or the next save stores
// fewer workers than the player had; when the tents hold fewer than the record claims, the
// restore ends with what there is instead of holding up the saves.
struct WorkerClaim {
    int saveIndex;
    int saved;
    // Lower than saved when the tent has too few workers; both the live count and the next record
    // are compared with it.
    int expected;
};
struct WorkerRestoreCase {
    const char* name;
    float tentShownAt;  // seconds after the level's first frame; below 0: there from the start
    const char* tentWorkers;
    std::vector<WorkerClaim> claims;
};

// googletest finds this overload by argument type and prints the case's name in a failure instead
// of the bytes of the struct.
void PrintTo(const WorkerRestoreCase& c, std::ostream* os) { *os << c.name; }

class WorkerRestoreTest : public BuildingSaveTest, public ::testing::WithParamInterface<WorkerRestoreCase> {};

TEST_P(WorkerRestoreTest, RestoredWorkersAreClaimedEvenWhenTheTentSpawnsThemAfterTheWait) {
    const WorkerRestoreCase& c = GetParam();
    LevelOptions options;
    options.tentWorkerAmount = c.tentWorkers;
    // A tent that is to appear later starts inactive in the scene, so its workers do not exist
    // while the harvesters begin to wait.
    options.tentActive = c.tentShownAt < 0.0f;
    json levels = json::array({json::array({0, 1})});
    json stats = json::array();
    for (const WorkerClaim& claim : c.claims) {
        levels.push_back(json::array({claim.saveIndex, 1}));
        stats.push_back(json::array({claim.saveIndex, {{"WorkerCount", claim.saved}, {"OutputStatLevel", 1}, {"DurationStatLevel", 1}}}));
        // The scene already has one harvester under the options' own index; a claim with another
        // index needs a second one added.
        if (claim.saveIndex != options.harvesterSaveIndex) options.extraObjects += SecondHarvester(claim.saveIndex);
    }
    LaunchLevel(options, Record({{"Spice", 0}, {"Metal", 0}, {"ArmoryDonationProgress", 0}, {"WorkstationLevels", levels},
                                 {"HarvesterStatData", stats}, {"TentStatData", json::array({json::array({0, 1})})}}));
    int firstFrame = -1;
    for (int frame = 0; frame < 600 && firstFrame < 0; ++frame) {
        Step();
        if (const Harvester* harvester = engine::FindFirstObjectOfType<Harvester>(); harvester && harvester->Level != -1) firstFrame = frame;
    }
    ASSERT_GE(firstFrame, 0);
    for (int frame = 1; frame <= 240; ++frame) {  // four seconds: every wait has ended
        // Rounded because the product of two floats can fall just short of a whole frame and a
        // cast would cut it down: 1.45 seconds is frame 87 and 0.95 is frame 57. A negative time
        // skips this for the whole run.
        if (c.tentShownAt >= 0.0f && frame == static_cast<int>(std::lround(c.tentShownAt * 60.0f))) {
            engine::FindObject("Tent", true)->SetActive(true);
        }
        Step();
    }
    // Keyed by save index because the search order is not relied on. A harvester that was not
    // found reads as 0 here and fails its comparison.
    std::map<int, int> counts;
    for (const Harvester* harvester : engine::FindObjectsOfType<Harvester>()) {
        counts[harvester->SaveIndex()] = harvester->CurrentWorkerAmount();
        EXPECT_TRUE(harvester->HasRestored()) << "save index " << harvester->SaveIndex();
    }
    for (const WorkerClaim& claim : c.claims) EXPECT_EQ(counts[claim.saveIndex], claim.expected) << "save index " << claim.saveIndex;

    // A restart starts from what the next save stores.
    StepPastNoSaveTime();
    Game().SaveGame();
    const auto stored = StoredRecord();
    ASSERT_TRUE(stored.has_value());
    const json& saved = (*stored)["PlayerData"]["HarvesterStatData"];
    for (const WorkerClaim& claim : c.claims) {
        // Looks the entry up by save index, so the order of the stored list does not matter.
        const auto entry = std::find_if(saved.begin(), saved.end(), [&](const json& e) { return e[0] == claim.saveIndex; });
        ASSERT_NE(entry, saved.end()) << "save index " << claim.saveIndex;
        EXPECT_EQ((*entry)[1]["WorkerCount"], claim.expected) << "save index " << claim.saveIndex;
    }
}

// The wait is 0.5 seconds plus 0.5 per save index: 1.5 for index 2 and 1.0 for index 1. A tent
// shown at 1.45 or 0.95 therefore appears three frames before a wait ends. With two harvesters the
// claims of 2 and 3 use up the tent's 5 workers exactly; in the last case 3 are claimed from 2, so
// 2 is the right result.
INSTANTIATE_TEST_SUITE_P(
    Tents, WorkerRestoreTest,
    ::testing::Values(WorkerRestoreCase{"TentThereFromTheStart", -1.0f, "[5, 6, 7]", {{2, 3, 3}}},
                      WorkerRestoreCase{"TentShownJustBeforeTheWaitEnds", 1.45f, "[5, 6, 7]", {{2, 3, 3}}},
                      WorkerRestoreCase{"TwoHarvestersTheFirstWaitEndsBeforeTheSpawn", 0.95f, "[5, 6, 7]", {{1, 2, 2}, {2, 3, 3}}},
                      WorkerRestoreCase{"RecordClaimsMoreThanTheTentHolds", -1.0f, "[2, 4, 6]", {{2, 3, 2}}}),
    [](const ::testing::TestParamInfo<WorkerRestoreCase>& info) { return std::string(info.param.name); });

TEST_F(BuildingSaveTest, QuittingAndStartingAgainRestoresBuildingsAndWorkers) {
    LaunchLevel({}, std::nullopt);
    StepUntilLoaded();
    Step();
    BuyTentAndSpawn(1.0f);
    BuyHarvester(1.0f);
    TheHarvester().RequestWorker();
    StepPastNoSaveTime();
    Game().SaveGame();

    // Imitates ending the process. The scenes go first, then the statics, then a new launch reads
    // the record; without the reset, values left in memory could make the second run pass.
    _engine.Scenes().UnloadAll();
    ResetStatics();
    Launch();
    StepUntilLoaded();
    // Longer than the 1.5 seconds a harvester with index 2 waits before it claims its workers.
    StepSeconds(2.5f);
    EXPECT_EQ(TheTent().Level, 1);
    EXPECT_EQ(TheHarvester().Level, 1);
    EXPECT_TRUE(TheHarvester().IsActivated);
    // The registry counts claimed and free workers alike: one is at the harvester and one is still
    // unassigned.
    EXPECT_EQ(Registry().AllWorkers().size(), 2u);
    EXPECT_EQ(TheHarvester().CurrentWorkerAmount(), 1);
}

}  // namespace
// Levels past what the content has (a hand-edited or damaged record) would leave a building
// without a model or a stat without a value: they are moved to the nearest real level.
TEST_F(BuildingSaveTest, StoredLevelsBeyondTheContentAreBroughtWithinIt) {
    // Has to exist before the launch, because the warnings are logged while the record is being
    // restored.
    engine::LogCapture log;
    // 2147483647 is the largest 32-bit signed integer, so adding even one to it before limiting it
    // would overflow.
    LaunchLevel(LevelOptions{}, Record(json::parse(R"({"Spice": 0, "Metal": 0, "ArmoryDonationProgress": 0,
        "WorkstationLevels": [[0, 999], [2, 4]],
        "HarvesterStatData": [[2, {"WorkerCount": 2147483647, "OutputStatLevel": 999, "DurationStatLevel": 0}]],
        "TentStatData": [[0, 2147483647]]})")));
    StepUntilLoaded();
    Step(3);
    for (int frame = 0; frame < 600 && !engine::FindFirstObjectOfType<Harvester>()->HasRestored(); ++frame) Step();
    EXPECT_TRUE(engine::FindFirstObjectOfType<Harvester>()->HasRestored()) << "the restore ends, so the harvester is saved again";
    const Harvester& harvester = *engine::FindFirstObjectOfType<Harvester>();
    EXPECT_EQ(harvester.Level, 3) << "the configuration's MaxLevel";
    EXPECT_EQ(TheTent().Level, 3);
    EXPECT_EQ(harvester.OutputStatScriptable()->Level(), 3) << "the last row before the end row";
    // Stat levels start at 1, so a stored 0 is raised, while the values that are too high are
    // lowered.
    EXPECT_EQ(harvester.DurationStatScriptable()->Level(), 1);
    EXPECT_EQ(TheTent().MovementSpeedStat()->Level(), 3);
    EXPECT_FLOAT_EQ(harvester.DurationStatScriptable()->ValueInForce(), 3.0f) << "a real value, not 0";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, {"Tent", "saved level 999", "lowered to 3"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, {"Harvester", "saved level 4", "lowered to 3"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, {"output level 999", "1 to 3"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, {"duration level 0", "set to 1"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, {"movement speed level 2147483647"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, {"saved 2147483647 workers", "5 places"}));
}

}  // namespace sandforge::test
