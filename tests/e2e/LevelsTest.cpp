// The three levels of the shipped build won one after the other through taps and clicks: each
// win loads the next level with a fresh record and nothing of the won level, and a win of the
// last level replays its scene at the next level number.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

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
using sandforge::test::WinPlan;
using sandforge::test::WinScript;

bool AnalyticsHas(const TempDir& dir, const std::string& progression) {
    std::ifstream analytics(dir.path / "save" / "analytics.jsonl");
    std::string line;
    while (std::getline(analytics, line)) {
        if (line.find(progression) != std::string::npos) return true;
    }
    return false;
}

// A record's building levels by save index, as stored.
std::string BuildingsOf(const json& player) {
    std::string levels;
    for (const auto& entry : player.value("WorkstationLevels", json::array())) levels += entry.dump() + " ";
    return levels;
}

struct LevelWinCase {
    int level;
    WinPlan plan;
    int nextLevel;
    const char* nextScene;
};

TEST(Levels, EachWinLoadsTheNextLevelFreshAndTheLastLevelsWinReplaysItsSceneAtTheNextLevel) {
    // Level 1 from a rich save; levels 2 and 3 from the fresh record their predecessor's win
    // stored, funded by the debug cheat (their base, armory and nuke cost more).
    const LevelWinCase cases[] = {
        {1, WinPlan{}, 2, "Level2"},
        {2, WinPlan{.baseLevelUps = 3, .armoryBuildSeconds = 7.0, .spiceDonations = 12, .metalDonations = 0, .addSpiceCheat = true},
         3, "Level3"},
        {3, WinPlan{.baseLevelUps = 3, .armoryBuildSeconds = 9.0, .spiceDonations = 15, .metalDonations = 0, .addSpiceCheat = true},
         4, "Level3"},
    };
    TempDir dir;
    sandforge::test::WriteRichLevelOneSave(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        const json won = Play(dir, "won" + std::to_string(c.level), "80", WinScript(c.plan));
        ASSERT_EQ(won["level"], c.nextLevel) << "the level was not won: " << won["log"].dump();
        EXPECT_EQ(won["scenes"], json::array({"Persistent", c.nextScene}));
        EXPECT_EQ(won["spice"], 200);
        EXPECT_EQ(won["metal"], 0);
        EXPECT_TRUE(AnalyticsHas(dir, fmt::format("level{:04d}", c.level)));

        const json store = ReadJson(dir.path / "save" / "save.json");
        EXPECT_EQ(store["saveData"]["Level"], c.nextLevel);
        const json& player = store["saveData"]["PlayerData"];
        EXPECT_EQ(player["Spice"], 200);
        EXPECT_EQ(player["ArmoryDonationProgress"], 0);
        EXPECT_EQ(BuildingsOf(player), "[0,0] [1,0] [2,0] [3,0] [4,1] [5,0] [6,0] [7,0] ") << "every site unbought, the base at 1";

        // A launch of the stored record is the next level as it starts: the level change left
        // exactly its objects in every scene, nothing of the won level.
        TempDir launchDir;
        const json launched = LaunchCopyOf(dir, launchDir, "6");
        EXPECT_EQ(launched["level"], c.nextLevel);
        EXPECT_EQ(launched["scenes"], won["scenes"]);
        EXPECT_EQ(won["sceneObjects"], launched["sceneObjects"]) << "after the win: " << won["sceneObjects"].dump()
                                                                 << "\nlaunched: " << launched["sceneObjects"].dump();
    }
}

// The built-in player, from a level's fresh record, levels the base, buys and funds the armory,
// launches the nuke and presses the win button. The later levels take longer.
TEST(Levels, EachLaterLevelPlayedFromItsFreshRecordEarnsTheNukeAndIsWon) {
    struct Case {
        int level;
        const char* seconds;
    };
    for (const Case& c : {Case{2, "2000"}, Case{3, "2600"}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        TempDir dir;
        std::filesystem::create_directories(dir.path / "save");
        const json record = {{"Level", c.level}, {"PlayerData", {{"Spice", 200}, {"Metal", 0}, {"ArmoryDonationProgress", 0}}}};
        std::ofstream(dir.path / "save" / "save.json") << json{{"saveData", record}}.dump();
        const json played = Play(dir, "played", c.seconds, json::array(), {"--autoplay", "--seed", "7"});
        std::string order;
        for (const auto& m : played["timeline"]) {
            const std::string name = m["name"];
            if (name == "bought Armory" || name == "nuke ready" || name == "nuke launched" || name.rfind("won level", 0) == 0) order += name + "; ";
        }
        EXPECT_EQ(order.substr(0, order.find("won level") + 12),
                  fmt::format("bought Armory; nuke ready; nuke launched; won level {};", c.level));
        EXPECT_GE(played["level"].get<int>(), c.level + 1);
        EXPECT_GE(ReadJson(dir.path / "save" / "save.json")["saveData"]["Level"].get<int>(), c.level + 1);
    }
}

}  // namespace
