#pragma once

// A level won the way a player wins it, through taps and clicks: the base levelled, the armory
// bought and funded, the nuke launched and the win screen's button pressed. Shared by the
// end-to-end tests that win levels.

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/GameRun.h"

namespace sandforge::test {

struct WinPlan {
    int baseLevelUps = 3;
    bool buyArmory = true;
    double armoryBuildSeconds = 6.0;  // the wait after the purchase, construction included
    int spiceDonations = 5;
    int metalDonations = 5;
    bool addSpiceCheat = false;  // the debug panel's "Add 1M Spice" first, for a level started fresh
};

// The script of the win; it quits six seconds into the next level.
inline nlohmann::json WinScript(const WinPlan& plan) {
    nlohmann::json script = nlohmann::json::array();
    double at = 3.0;
    const auto add = [&](nlohmann::json event, double wait) {
        event["at"] = at;
        script.push_back(std::move(event));
        at += wait;
    };
    if (plan.addSpiceCheat) add({{"do", "debug"}, {"option", "Add 1M Spice"}}, 0.5);
    if (plan.baseLevelUps > 0) {
        add({{"do", "tap"}, {"object", "Buildings/MainBase"}}, 0.8);
        for (int i = 0; i < plan.baseLevelUps; ++i) add({{"do", "click"}, {"button", "UpgradeButton"}}, 0.5);
        add({{"do", "tap"}, {"screen", {120, 260}}}, 1.0);
    }
    if (plan.buyArmory) {
        add({{"do", "tap"}, {"object", "Buildings/Armory"}}, 0.8);
        add({{"do", "click"}, {"button", "BuyButton"}}, plan.armoryBuildSeconds);
    }
    add({{"do", "tap"}, {"object", "Buildings/Armory"}}, 0.8);
    for (int i = 0; i < plan.spiceDonations; ++i) add({{"do", "click"}, {"button", "SpiceDonateButton"}}, 0.3);
    for (int i = 0; i < plan.metalDonations; ++i) add({{"do", "click"}, {"button", "MetalDonateButton"}}, 0.3);
    add({{"do", "click"}, {"button", "NukeButton"}}, 5.0);
    add({{"do", "click"}, {"button", "NextLevelButton"}}, 6.0);
    add({{"do", "quit"}}, 0.0);
    return script;
}

// Level 1 in a save with a tent, a staffed harvester (workers that must not outlive the level)
// and enough Spice and Metal for the base, the armory and the nuke.
inline void WriteRichLevelOneSave(const TempDir& dir) {
    std::filesystem::create_directories(dir.path / "save");
    const nlohmann::json record = {
        {"Level", 1},
        {"PlayerData", {{"Spice", 40000}, {"Metal", 2000}, {"ArmoryDonationProgress", 0},
                        {"WorkstationLevels", {{0, 1}, {1, 1}}},
                        {"TentStatData", {{0, 1}}},
                        {"HarvesterStatData", {{1, {{"DurationStatLevel", 1}, {"OutputStatLevel", 1}, {"WorkerCount", 3}}}}}}}};
    std::ofstream(dir.path / "save" / "save.json") << nlohmann::json{{"saveData", record}}.dump();
}

// Plays the level stored in `from` as a new launch in `to` (a copy of its save folder), for a
// fresh level's comparison with what a level change left.
inline nlohmann::json LaunchCopyOf(const TempDir& from, const TempDir& to, const std::string& seconds) {
    std::filesystem::copy(from.path / "save", to.path / "save", std::filesystem::copy_options::recursive);
    return Play(to, "launch", seconds);
}

}  // namespace sandforge::test
