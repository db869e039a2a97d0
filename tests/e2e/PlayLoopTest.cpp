// The shipped game played headless through scripts: balances on the HUD, the save step, and
// the first loop of buying, assigning and earning, kept across a restart.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/GameRun.h"

namespace {

using nlohmann::json;
using sandforge::test::HarvesterRecord;
using sandforge::test::Play;
using sandforge::test::ReadJson;
using sandforge::test::TempDir;

// Searches the text of every log line whatever its level, and the fragment may sit anywhere in it.
bool LogHas(const json& report, const std::string& fragment) {
    for (const auto& line : report["log"]) {
        if (line["text"].get<std::string>().find(fragment) != std::string::npos) return true;
    }
    return false;
}

// The shown text of the first object carrying `component`.
std::string TextOf(const json& report, const std::string& component) {
    for (const auto& o : report["objects"]) {
        for (const auto& c : o["components"]) {
            if (c == component && o.contains("text")) return o["text"].get<std::string>();
        }
    }
    return "<none>";
}

TEST(Hud, ShowsTheDefaultBalancesOnAFreshSaveAndTheStoredOnesAfterARestart) {
    TempDir dir;
    // Six seconds, because a quit within the first five would save nothing and the store read
    // below would be missing.
    const json fresh = Play(dir, "fresh", "6");
    EXPECT_EQ(fresh["spice"], 200);
    EXPECT_EQ(fresh["metal"], 0);
    EXPECT_EQ(TextOf(fresh, "SpiceUIController"), "200");
    EXPECT_EQ(TextOf(fresh, "MetalUIController"), "0");

    json store = ReadJson(dir.path / "save" / "save.json");
    ASSERT_TRUE(store.contains("saveData")) << "the quit at the end of the run saves";
    // The stored balances are changed between two launches, so the second run can have them only
    // from the file.
    store["saveData"]["PlayerData"]["Spice"] = 12500;
    store["saveData"]["PlayerData"]["Metal"] = 640;
    std::ofstream(dir.path / "save" / "save.json") << store.dump();
    const json restored = Play(dir, "restored", "6");
    EXPECT_EQ(restored["spice"], 12500);
    EXPECT_EQ(restored["metal"], 640);
    // Thousands are shortened, 12500 to "12.5K", while 640 is below a thousand and shown whole.
    EXPECT_EQ(TextOf(restored, "SpiceUIController"), "12.5K");
    EXPECT_EQ(TextOf(restored, "MetalUIController"), "640");
}

TEST(Hud, ATapOnACounterStaysWithTheHudAndLeavesTheOpenPanelOpen) {
    // The counters' centres in the top bar; the ground point is open desert below them.
    const struct {
        const char* name;
        json at;
        // Whether the panel opened by the first tap is still open after the second one.
        bool staysOpen;
    } cases[] = {
        {"spice counter", {242, 114}, true},
        {"metal counter", {838, 114}, true},
        {"open ground", {300, 1000}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The first tap opens the harvester's panel, the second, a second later, is the one under
        // test, and the run goes on for another second before the report is written.
        const json report = Play(dir, "run", "5", json::array({{{"at", 3.0}, {"do", "tap"}, {"object", "SpiceHarvesterA"}},
                                                                 {{"at", 4.0}, {"do", "tap"}, {"screen", c.at}}}));
        // A null openPopup means that no panel is open, so it must be null exactly when staysOpen
        // is false.
        EXPECT_EQ(report["openPopup"].is_null(), !c.staysOpen) << report["openPopup"];
    }
}

TEST(SaveStep, AQuitAfterTheFirstFiveSecondsSavesLevelOneAndTheBalancesAnEarlierOneSavesNothing) {
    const struct {
        // The two times lie on either side of the five-second mark after which a quit saves.
        double quitAt;
        bool saved;
    } cases[] = {{6.0, true}, {3.0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quitAt);
        TempDir dir;
        // The run may last 8 s, but the script quits at 6 s or sooner. The 7 s limit below
        // therefore tells a scripted quit from a run that simply reached its end.
        const json report = Play(dir, "run", "8", json::array({{{"at", c.quitAt}, {"do", "quit"}}}));
        EXPECT_LT(report["gameTime"].get<double>(), 7.0) << "the script's quit ends the run";
        EXPECT_EQ(LogHas(report, "Save data saved to file."), c.saved);
        const auto file = dir.path / "save" / "save.json";
        if (!c.saved) {
            // Either state is accepted: no file at all, or a file without saved game data.
            EXPECT_FALSE(std::filesystem::exists(file) && ReadJson(file).contains("saveData"));
            continue;
        }
        const json store = ReadJson(file);
        ASSERT_TRUE(store.contains("saveData")) << store.dump();
        EXPECT_EQ(store["saveData"]["Level"], 1);
        EXPECT_EQ(store["saveData"]["PlayerData"]["Spice"], 200);
        EXPECT_EQ(store["saveData"]["PlayerData"]["Metal"], 0);
    }
}

// Counts the objects whose whole path is "Worker" within a circle on the ground; height is
// ignored. Squared distances are compared, so no root is needed: with radius 3.5, an offset of (2,
// 2.5) gives 10.25 <= 12.25 and counts, as does a worker exactly on the edge.
int WorkersNear(const json& report, double x, double z, double radius) {
    int count = 0;
    for (const auto& o : report["objects"]) {
        if (o["path"] != "Worker") continue;
        const double dx = o["position"][0].get<double>() - x;
        const double dz = o["position"][2].get<double>() - z;
        if (dx * dx + dz * dz <= radius * radius) ++count;
    }
    return count;
}

TEST(PlayLoop, BuyTheTentAndAHarvesterAssignThreeWorkersEarnSpiceAndKeepItAllAfterARestart) {
    TempDir dir;
    // The tent costs 50 and the first harvester 100 of the 200 Spice a new player has.
    const json script = json::array({
        {{"at", 3.0}, {"do", "tap"}, {"object", "Buildings/Tent"}},
        {{"at", 4.0}, {"do", "click"}, {"button", "BuyButton"}},
        {{"at", 7.5}, {"do", "tap"}, {"object", "Buildings/SpiceHarvesterA"}},
        {{"at", 8.5}, {"do", "click"}, {"button", "BuyButton"}},
        {{"at", 13.0}, {"do", "tap"}, {"object", "Buildings/SpiceHarvesterA"}},
        {{"at", 14.0}, {"do", "click"}, {"button", "AssignButton"}},
        {{"at", 14.5}, {"do", "click"}, {"button", "AssignButton"}},
        {{"at", 15.0}, {"do", "click"}, {"button", "AssignButton"}},
        {{"at", 15.5}, {"do", "tap"}, {"screen", {120, 260}}},
        {{"at", 40.0}, {"do", "quit"}},
    });
    const json first = Play(dir, "first", "45", script);
    EXPECT_EQ(first["openPopup"], nullptr) << "the tap on open ground closed the harvester's panel";
    // After the tent and the harvester, 200 - 50 - 100 = 50 Spice is left, so whatever exceeds 50
    // was delivered by the workers.
    const int earned = first["spice"].get<int>() - 50;
    EXPECT_GT(earned, 0) << "three workers delivered";
    EXPECT_EQ(earned % 5, 0) << "each delivery is the output value of 5 per worker";
    // Looks the harvester up in a lambda called on the spot, so the result can be const. It is
    // null when the harvester is not reported, which must be ruled out before its position is
    // read.
    const json harvesterA = [&] {
        for (const auto& o : first["objects"]) {
            if (o["path"] == "Buildings/SpiceHarvesterA") return o;
        }
        return json(nullptr);
    }();
    ASSERT_FALSE(harvesterA.is_null());
    const double hx = harvesterA["position"][0].get<double>();
    const double hz = harvesterA["position"][2].get<double>();
    // Three matches the three clicks on the assign button.
    EXPECT_EQ(WorkersNear(first, hx, hz, 3.5), 3) << "they stand at the harvester's stand points";

    const json store = ReadJson(dir.path / "save" / "save.json");
    // The quit saves the final balance, so file and report must agree to the last unit.
    EXPECT_EQ(store["saveData"]["PlayerData"]["Spice"], first["spice"]);
    EXPECT_EQ(HarvesterRecord(store, 1)["WorkerCount"], 3);

    // A restart with no input: the harvester is built, claims its workers again and earns on.
    const json second = Play(dir, "second", "30");
    EXPECT_EQ(second["openPopup"], nullptr);
    // Measured around the position from the first run, since the building stays where it was.
    EXPECT_EQ(WorkersNear(second, hx, hz, 3.5), 3);
    // With no script in this run, any gain comes from workers taken up again from the save.
    EXPECT_GT(second["spice"].get<int>(), first["spice"].get<int>());
    EXPECT_EQ(HarvesterRecord(ReadJson(dir.path / "save" / "save.json"), 1)["WorkerCount"], 3);
}

// Presence in the report's object list is what counts as shown; the path must match in full.
bool IsShown(const json& report, const std::string& path) {
    for (const auto& o : report["objects"]) {
        if (o["path"] == path) return true;
    }
    return false;
}

TEST(PlayLoop, StatUpgradesUpToTheCapOfferTheLevelUpWhichShowsTheNextModelAndIsKeptAfterARestart) {
    TempDir dir;
    std::filesystem::create_directories(dir.path / "save");
    // A built tent and harvester with no workers, so nothing is earned during the run.
    const json record = {{"Level", 1},
                         {"PlayerData", {{"Spice", 5000}, {"Metal", 100}, {"ArmoryDonationProgress", 0},
                                         {"WorkstationLevels", {{0, 1}, {1, 1}}},
                                         {"TentStatData", {{0, 1}}},
                                         {"HarvesterStatData", {{1, {{"DurationStatLevel", 1}, {"OutputStatLevel", 1}, {"WorkerCount", 0}}}}}}}};
    // The record has to be on disk before the launch that reads it. In it, pairs that start with a
    // number become arrays and not object keys, so WorkstationLevels is [[0,1],[1,1]]: building 0,
    // the tent, and building 1, the harvester, both at level 1.
    std::ofstream(dir.path / "save" / "save.json") << json{{"saveData", record}}.dump();

    json script = json::array({{{"at", 3.0}, {"do", "tap"}, {"object", "Buildings/SpiceHarvesterA"}},
                               // Offered only once both stats reach the level's cap of 5: this one does nothing.
                               {{"at", 3.5}, {"do", "click"}, {"button", "UpgradeButton"}}});
    // Running time of the script, moved on by each click so that later steps follow the earlier
    // ones.
    double at = 4.0;
    for (const char* button : {"DurationUpgradeButton", "OutputUpgradeButton"}) {
        // Four clicks raise a stat from level 1 to the cap of 5. The eight clicks run from 4.0 to
        // 6.1 s and leave the time at 6.4.
        for (int i = 0; i < 4; ++i, at += 0.3) script.push_back({{"at", at}, {"do", "click"}, {"button", button}});
    }
    // From 6.4, the level-up panel is asked for at 6.9 s and confirmed at 7.9 s, and the quit
    // follows at 9.4 s, well inside the 15 s run.
    script.push_back({{"at", at + 0.5}, {"do", "click"}, {"button", "UpgradeButton"}});
    script.push_back({{"at", at + 1.5}, {"do", "click"}, {"button", "LevelUpButton"}});
    script.push_back({{"at", at + 3.0}, {"do", "quit"}});
    const json first = Play(dir, "first", "15", script);
    // Duration levels 2-5 cost 55 + 76 + 105 + 145, output levels 71 + 101 + 143 + 203, the level-up 540 and 36 Metal.
    EXPECT_EQ(first["spice"], 5000 - 381 - 518 - 540);
    // The level-up takes 36 of the 100 Metal. The stat upgrades cost Spice alone, so the Spice
    // ends at 3561.
    EXPECT_EQ(first["metal"], 64);
    EXPECT_TRUE(IsShown(first, "Buildings/SpiceHarvesterA/Content/Level2"));
    // The old model must disappear as well as the new one appear, or both would stand in the same
    // place.
    EXPECT_FALSE(IsShown(first, "Buildings/SpiceHarvesterA/Content/Level1"));

    const json store = ReadJson(dir.path / "save" / "save.json");
    EXPECT_EQ(HarvesterRecord(store, 1)["DurationStatLevel"], 5);
    EXPECT_EQ(HarvesterRecord(store, 1)["OutputStatLevel"], 5);
    // The record named two buildings, but the save lists all eight: the harvester (1) is now at
    // level 2, the main base (4) at 1, and the sites not bought at 0.
    EXPECT_EQ(store["saveData"]["PlayerData"]["WorkstationLevels"], json({{0, 1}, {1, 2}, {2, 0}, {3, 0}, {4, 1}, {5, 0}, {6, 0}, {7, 0}}));

    const json second = Play(dir, "second", "6");
    EXPECT_TRUE(IsShown(second, "Buildings/SpiceHarvesterA/Content/Level2"));
    // No workers were assigned, so the balance must come back unchanged.
    EXPECT_EQ(second["spice"], first["spice"]);
}

TEST(PlayLoop, HoldingAStatButtonRepeatsItsUpgradeUntilTheCapAndATapBuysOneLevel) {
    // The stat's level in the save record after the gesture.
    const auto harvesterDuration = [](const json& store) { return HarvesterRecord(store, 1)["DurationStatLevel"]; };
    // Tent stats are stored as pairs of save index and level, so [0][1] is the level of the first
    // entry, here the only tent in the record.
    const auto tentSpeed = [](const json& store) { return store["saveData"]["PlayerData"]["TentStatData"][0][1]; };
    const struct {
        const char* name;
        const char* building;
        json gesture;
        // Picks the stat under test out of the saved file, because harvesters and tents store
        // theirs in different shapes.
        std::function<json(const json&)> level;
        int expected;
    } cases[] = {
        {"harvester tap", "Buildings/SpiceHarvesterA", {{"do", "click"}, {"button", "DurationUpgradeButton"}}, harvesterDuration, 2},
        // Levels 2-5 cost 30 + 41 + 57 + 79; the cap of building level 1 is 5, for the tent too.
        {"harvester hold", "Buildings/SpiceHarvesterA", {{"do", "hold"}, {"button", "DurationUpgradeButton"}, {"duration", 1.0}}, harvesterDuration, 5},
        {"tent tap", "Buildings/Tent", {{"do", "click"}, {"button", "SpeedUpgradeButton"}}, tentSpeed, 2},
        {"tent hold", "Buildings/Tent", {{"do", "hold"}, {"button", "SpeedUpgradeButton"}, {"duration", 1.0}}, tentSpeed, 5},
    };
    // With 5000 Spice, the four levels of a hold are affordable for the harvester (381) and for
    // the tent (207), so it is the cap that must stop the repeat, not the balance.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so every gesture starts from stat level 1.
        TempDir dir;
        std::filesystem::create_directories(dir.path / "save");
        const json record = {{"Level", 1},
                             {"PlayerData", {{"Spice", 5000}, {"Metal", 0}, {"ArmoryDonationProgress", 0},
                                             {"WorkstationLevels", {{0, 1}, {1, 1}}},
                                             {"TentStatData", {{0, 1}}},
                                             {"HarvesterStatData", {{1, {{"DurationStatLevel", 1}, {"OutputStatLevel", 1}, {"WorkerCount", 0}}}}}}}};
        std::ofstream(dir.path / "save" / "save.json") << json{{"saveData", record}}.dump();
        // The case is const, so the gesture is copied before its time is added. It comes one
        // second after the tap that opens the building's panel.
        json gesture = c.gesture;
        gesture["at"] = 4.0;
        Play(dir, "run", "7", json::array({{{"at", 3.0}, {"do", "tap"}, {"object", c.building}}, gesture}));
        const json store = ReadJson(dir.path / "save" / "save.json");
        EXPECT_EQ(c.level(store), c.expected);
        // The harvester's other stat must stay at 1: a held button may repeat its own upgrade
        // only.
        EXPECT_EQ(HarvesterRecord(store, 1)["OutputStatLevel"], 1);
    }
}

// The camera's offset from its resting place along its own right and up axes.
std::pair<double, double> CameraPan(const json& report) {
    // The camera looks down by 40 degrees and is turned 45 degrees about the vertical.
    const double pitch = 40.0 * M_PI / 180.0;
    // The sine and the cosine of 45 degrees, about 0.707, which gives equal x and z shares to the
    // view direction.
    const double h = std::sqrt(0.5);
    const double right[3] = {h, 0.0, -h};
    const double up[3] = {std::sin(pitch) * h, std::cos(pitch), std::sin(pitch) * h};
    // 40 units back from the origin against the view direction, about (-21.67, 25.71, -21.67).
    const double rest[3] = {-40.0 * std::cos(pitch) * h, 40.0 * std::sin(pitch), -40.0 * std::cos(pitch) * h};
    for (const auto& o : report["objects"]) {
        if (o["path"] != "CameraRig/Main Camera") continue;
        double x = 0.0;
        double y = 0.0;
        for (int i = 0; i < 3; ++i) {
            // The offset is projected on two unit axes at right angles to each other and to the
            // view direction, so movement straight forward or back adds nothing. An offset of
            // (-3.536, 0, 3.536) gives x = -5 and y = 0.
            const double d = o["position"][i].get<double>() - rest[i];
            x += d * right[i];
            y += d * up[i];
        }
        return {x, y};
    }
    // Without a camera in the report the result is NaN, which fails every EXPECT_NEAR.
    return {NAN, NAN};
}

TEST(Camera, AOneFingerSwipeOverOpenGroundPansTheViewWithinItsLimits) {
    const struct {
        const char* name;
        // Both points are null in the case that makes no swipe.
        json from, to;
        double x, y;  // expected pan: the view follows the finger, the camera moves against it
    } cases[] = {
        {"nothing", nullptr, nullptr, 0.0, 0.0},
        {"far to the upper right stops at the lower left limits", {300, 1600}, {900, 1100}, -5.0, -4.0},
        {"far to the lower left stops at the upper right limits", {900, 1100}, {300, 1600}, 5.0, 6.0},
    };
    // The vertical limits are uneven, 4 down and 6 up, against 5 to either side. The case without
    // a swipe checks the resting place that the other two are measured from.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        json script = json::array();
        // The swipe lasts from 3.0 to 3.4 s, which leaves 0.6 s before the run ends and the
        // camera's place is read.
        if (!c.from.is_null()) script.push_back({{"at", 3.0}, {"do", "swipe"}, {"from", c.from}, {"to", c.to}, {"duration", 0.4}});
        const json report = Play(dir, "run", "4", script);
        EXPECT_EQ(report["openPopup"], nullptr) << "a swipe from open ground opens nothing";
        const auto [x, y] = CameraPan(report);
        EXPECT_NEAR(x, c.x, 1e-3);
        EXPECT_NEAR(y, c.y, 1e-3);
    }
}

}  // namespace
