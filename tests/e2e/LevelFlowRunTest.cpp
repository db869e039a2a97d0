// The shipped game played headless across level changes: what each level leaves behind, what
// a save in the frames of a level change writes, and the debug reset.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/GameRun.h"

namespace {

using nlohmann::json;
using sandforge::test::Play;
using sandforge::test::ReadJson;
using sandforge::test::TempDir;

// Builds one script step that calls a GameManager method at a given second. Each inner pair starts
// with a string, so the braces become a JSON object and not an array.
json Call(double at, const std::string& method) {
    return {{"at", at}, {"do", "call"}, {"object", "GameManager"}, {"method", method}};
}

// A component the census does not list counts as 0, but the scene itself must be in the report,
// since the lookup is on a const value.
int Count(const json& report, const std::string& scene, const std::string& component) {
    const json& census = report["sceneObjects"][scene]["components"];
    return census.contains(component) ? census[component].get<int>() : 0;
}

TEST(LevelFlow, NextLevelAndRestartLeaveNothingOfTheLevelLeftInThePersistentScene) {
    TempDir dir;
    // The yardstick: the same 50 seconds of automatic play without a level change.
    const json played = Play(dir, "played", "50", json::array(), {"--autoplay"});
    TempDir changedDir;
    // Level 1 is left at 20 s and Level 2 is restarted at 35 s, so three levels are loaded in all
    // and the last one has 15 s to run.
    const json changed = Play(changedDir, "changed", "50", json::array({Call(20, "NextLevelCallback"), Call(35, "RestartLevel")}),
                              {"--autoplay"});
    ASSERT_EQ(played["level"], 1);
    ASSERT_EQ(changed["level"], 2);
    EXPECT_EQ(changed["scenes"], json::array({"Persistent", "Level2"}));
    EXPECT_FALSE(changed["sceneObjects"].contains("Level1")) << "the finished level is unloaded";
    // Without this, the equal counts below could hold simply because both sides are 0.
    ASSERT_GT(Count(changed, "Level2", "Worker"), 0);
    // Level 2 has Level 1's pools and buildings, so one level's worth counts the same.
    for (const char* kind : {"Worker", "IncomeTextController", "Velt.Game.PooledEffect", "Harvester"}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(Count(changed, "Level2", kind), Count(played, "Level1", kind)) << "one level's worth, not three";
        EXPECT_EQ(Count(changed, "Persistent", kind), 0);
        EXPECT_EQ(Count(changed, "DontDestroyOnLoad", kind), 0);
    }
    EXPECT_EQ(changed["sceneObjects"]["Persistent"]["objects"], played["sceneObjects"]["Persistent"]["objects"]);
    // The census gives totals per scene; this walk checks each Worker object on its own and names
    // the path of a stray one.
    for (const auto& object : changed["objects"]) {
        for (const auto& component : object["components"]) {
            if (component == "Worker") {
                EXPECT_EQ(object["scene"], "Level2") << object["path"];
            }
        }
    }
}

// A fresh level's building level by save index: the main base (4) is never bought and starts at 1.
int FreshLevel(const json& saveIndex) { return saveIndex == 4 ? 1 : 0; }

TEST(LevelFlow, AQuitInTheFramesAfterNextLevelStoresTheNewLevelAfresh) {
    // One frame is 1/60 s, so the run ends between 20.016667 s (1 frame) and 20.5 s (30 frames),
    // in or just after the level change at 20 s.
    for (const int frames : {1, 2, 3, 5, 10, 30}) {
        SCOPED_TRACE(frames);
        TempDir dir;
        const std::string end = std::to_string(20.0 + frames / 60.0);
        static_cast<void>(Play(dir, "won", end, json::array({Call(20, "NextLevelCallback")}), {"--autoplay"}));
        const json store = ReadJson(dir.path / "save" / "save.json");
        const json& player = store["saveData"]["PlayerData"];
        EXPECT_EQ(store["saveData"]["Level"], 2);
        // 200 Spice and no Metal is a new level's balance. Another amount here would mean the won
        // level's balance was stored under the new level number.
        EXPECT_EQ(player["Spice"], 200) << player.dump();
        EXPECT_EQ(player["Metal"], 0);
        // Entries are pairs of save index and level. A record that lacks the list is accepted,
        // because value() then supplies an empty array.
        for (const auto& entry : player.value("WorkstationLevels", json::array())) EXPECT_EQ(entry[1], FreshLevel(entry[0])) << player.dump();
        for (const auto& entry : player.value("HarvesterStatData", json::array())) EXPECT_EQ(entry[1]["WorkerCount"], 0);

        // Launching again on the same folder proves that the stored record also loads as a fresh
        // level 2.
        const json next = Play(dir, "next", "6");
        EXPECT_EQ(next["level"], 2);
        EXPECT_EQ(next["spice"], 200);
    }
}

TEST(LevelFlow, ResetGameInTheDebugPanelStartsLevelOneAfresh) {
    TempDir dir;
    // Leaves a level 2 save behind, so the reset in the next run has something to undo.
    static_cast<void>(Play(dir, "won", "25", json::array({Call(20, "NextLevelCallback")}), {"--autoplay"}));
    // The reset comes at 7 s, which leaves 5 s for level 1 to start again before the closing save.
    const json reset = Play(dir, "reset", "12", json::array({{{"at", 7}, {"do", "debug"}, {"option", "Reset Game"}}}));
    EXPECT_EQ(reset["level"], 1);
    EXPECT_EQ(reset["spice"], 200);
    const json store = ReadJson(dir.path / "save" / "save.json");
    EXPECT_EQ(store["saveData"]["Level"], 1);
    for (const auto& entry : store["saveData"]["PlayerData"]["WorkstationLevels"]) EXPECT_EQ(entry[1], FreshLevel(entry[0])) << store.dump();

    // The reset must hold in the save file as well as in the session that made it.
    const json relaunched = Play(dir, "relaunched", "6");
    EXPECT_EQ(relaunched["level"], 1);
    EXPECT_EQ(relaunched["spice"], 200);
}

}  // namespace
