// The built-in player from an empty save directory to the win of level 3, and the same game
// quit midway through level 2 and resumed from its save.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "support/GameRun.h"
#include "support/LevelWin.h"

namespace {

using nlohmann::json;
using sandforge::test::LaunchCopyOf;
using sandforge::test::Play;
using sandforge::test::ReadJson;
using sandforge::test::TempDir;

constexpr const char* kFullRunSeconds = "4500";

// The save directory is left as it is: an empty one starts the game with its tutorial.
json Autoplay(const TempDir& dir, const std::string& name, const std::string& seconds, const json& script = json::array()) {
    return Play(dir, name, seconds, script, {"--autoplay", "--seed", "7"}, true);
}

// The game time of the first milestone named `name` at or after `from`; -1 when absent.
double TimeOf(const json& report, const std::string& name, double from = 0.0) {
    for (const auto& m : report["timeline"]) {
        if (m["name"] == name && m["time"].get<double>() >= from) return m["time"].get<double>();
    }
    return -1.0;
}

// The first milestone starting with `prefix` within [from, to).
const json* FirstWithin(const json& report, const std::string& prefix, double from, double to) {
    for (const auto& m : report["timeline"]) {
        const double t = m["time"].get<double>();
        if (t >= from && t < to && m["name"].get<std::string>().rfind(prefix, 0) == 0) return &m;
    }
    return nullptr;
}

int CountWithin(const json& report, const std::string& name, double from, double to) {
    int count = 0;
    for (const auto& m : report["timeline"]) {
        const double t = m["time"].get<double>();
        count += t >= from && t < to && m["name"] == name ? 1 : 0;
    }
    return count;
}

bool AnalyticsHas(const TempDir& dir, const std::string& progression) {
    std::ifstream analytics(dir.path / "save" / "analytics.jsonl");
    for (std::string line; std::getline(analytics, line);) {
        if (line.find(progression) != std::string::npos) return true;
    }
    return false;
}

std::map<int, int> BuildingLevels(const json& player) {
    std::map<int, int> levels;
    for (const auto& entry : player.value("WorkstationLevels", json::array())) levels[entry[0].get<int>()] = entry[1].get<int>();
    return levels;
}

class AutoPlayWin : public testing::Test {
protected:
    // One full game, shared: it is the reference the resumed game is cut from.
    static void SetUpTestSuite() {
        full = new TempDir;
        fullReport = new json(Autoplay(*full, "full", kFullRunSeconds));
    }
    static void TearDownTestSuite() {
        delete fullReport;
        delete full;
    }
    static TempDir* full;
    static json* fullReport;
};
TempDir* AutoPlayWin::full = nullptr;
json* AutoPlayWin::fullReport = nullptr;

TEST_F(AutoPlayWin, FromAnEmptySaveItWinsTheThreeLevelsInOrderAndLeavesNothingOfThem) {
    const json& report = *fullReport;
    // The tutorial first, played by following the hand: its purchases and its assigned worker
    // come before its end, and the player's own goals (upgrades, the base) only after it.
    const double tutorial = TimeOf(report, "tutorial finished");
    ASSERT_GT(tutorial, 0.0) << report["timeline"].dump();
    EXPECT_EQ(CountWithin(report, "tutorial finished", 0.0, 1e9), 1);
    for (const char* step : {"bought Tent", "bought SpiceHarvesterA", "assigned worker to SpiceHarvesterA"}) {
        const double at = TimeOf(report, step);
        EXPECT_GT(at, 0.0) << step;
        EXPECT_LT(at, tutorial) << step;
    }
    EXPECT_EQ(FirstWithin(report, "upgraded ", 0.0, tutorial), nullptr) << report["timeline"].dump();
    EXPECT_GT(TimeOf(report, "levelled MainBase to 2"), tutorial);
    double levelStart = 0.0;
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(fmt::format("level {}", level));
        const double won = TimeOf(report, fmt::format("won level {}", level));
        ASSERT_GT(won, levelStart) << report["timeline"].dump();
        // Within the level: the armory bought, then the nuke ready, launched, and the win.
        const double armory = TimeOf(report, "bought Armory", levelStart);
        const double ready = TimeOf(report, "nuke ready", levelStart);
        const double launched = TimeOf(report, "nuke launched", levelStart);
        EXPECT_GT(armory, levelStart);
        EXPECT_GE(ready, armory);
        EXPECT_GE(launched, ready);
        EXPECT_LT(launched, won);
        EXPECT_EQ(CountWithin(report, "nuke launched", levelStart, won), 1) << "one launch per level";
        EXPECT_NE(FirstWithin(report, "levelled MainBase to 2", levelStart, won), nullptr) << "the base is levelled on every level";
        EXPECT_NE(FirstWithin(report, "donated ", armory, launched), nullptr);
        EXPECT_TRUE(AnalyticsHas(*full, fmt::format("level{:04d}", level)));
        levelStart = won;
    }
    EXPECT_EQ(report["scenes"], json::array({"Persistent", "Level3"}));
    for (const auto& [scene, counts] : report["sceneObjects"].items()) {
        EXPECT_TRUE(scene == "Persistent" || scene == "Level3" || scene == "DontDestroyOnLoad") << scene;
    }
    // What outlives every level is exactly what a launch of the stored record has.
    TempDir launchDir;
    const json launched = LaunchCopyOf(*full, launchDir, "6");
    for (const char* scene : {"Persistent", "DontDestroyOnLoad"}) {
        EXPECT_EQ(report["sceneObjects"][scene], launched["sceneObjects"][scene]) << scene;
    }
    const json store = ReadJson(full->path / "save" / "save.json");
    EXPECT_GE(store["saveData"]["Level"].get<int>(), 4);
    EXPECT_EQ(store["IsInTutorial"], false);
}

TEST_F(AutoPlayWin, QuitMidwayThroughLevelTwoItResumesFromTheSaveAndStillWins) {
    const json& reference = *fullReport;
    const double levelTwo = TimeOf(reference, "won level 1");
    ASSERT_GT(levelTwo, 0.0);
    const json* firstDonation = FirstWithin(reference, "donated ", levelTwo, 1e9);
    const double ready = TimeOf(reference, "nuke ready", levelTwo);
    ASSERT_NE(firstDonation, nullptr);
    ASSERT_GT(ready, 0.0);
    // Between the first donation and the nuke: the armory is bought and part funded.
    const double quitAt = ((*firstDonation)["time"].get<double>() + ready) / 2.0;

    TempDir dir;
    const json first = Autoplay(dir, "first", kFullRunSeconds, json::array({{{"at", quitAt}, {"do", "quit"}}}));
    EXPECT_LT(first["gameTime"].get<double>(), quitAt + 1.0) << "the scripted quit ends the run";
    ASSERT_EQ(first["level"], 2);
    const json saved = ReadJson(dir.path / "save" / "save.json")["saveData"];
    ASSERT_EQ(saved["Level"], 2);
    const json& player = saved["PlayerData"];
    EXPECT_EQ(player["Spice"], first["spice"]);
    EXPECT_EQ(player["Metal"], first["metal"]);
    const int progress = player["ArmoryDonationProgress"].get<int>();
    EXPECT_GT(progress, 0);
    const std::map<int, int> levels = BuildingLevels(player);
    int bought = 0;
    for (const auto& [index, level] : levels) bought += level > 0 ? 1 : 0;
    EXPECT_EQ(bought, 8) << "every building of level 2 stands";
    int workers = 0;
    for (const auto& entry : player["HarvesterStatData"]) workers += entry[1]["WorkerCount"].get<int>();
    EXPECT_GT(workers, 0);

    const json resumed = Autoplay(dir, "resumed", kFullRunSeconds);
    const double won2 = TimeOf(resumed, "won level 2");
    ASSERT_GT(won2, 0.0) << resumed["timeline"].dump();
    EXPECT_GT(TimeOf(resumed, "won level 3", won2), won2);
    // Nothing stored is bought or staffed again, and the funding goes on from the stored progress.
    EXPECT_EQ(FirstWithin(resumed, "bought ", 0.0, won2), nullptr) << resumed["timeline"].dump();
    EXPECT_EQ(FirstWithin(resumed, "assigned worker", 0.0, 3.0), nullptr);
    const json* donation = FirstWithin(resumed, "donated ", 0.0, won2);
    ASSERT_NE(donation, nullptr);
    EXPECT_NE((*donation)["name"].get<std::string>().find(fmt::format("({}/", progress + 10)), std::string::npos)
        << (*donation)["name"] << " after " << progress;
    EXPECT_LT(won2, TimeOf(reference, "won level 2") - quitAt + 30.0) << "the resumed level is won about as soon as the uninterrupted one";
}

}  // namespace
