// The shipped level won through the real input path: the base levelled, the armory bought and
// funded, the nuke launched, the win screen's button pressed; then the next level, fresh.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/GameRun.h"
#include "support/LevelWin.h"

namespace {

using nlohmann::json;
using sandforge::test::LaunchCopyOf;
using sandforge::test::Play;
using sandforge::test::ReadJson;
using sandforge::test::TempDir;
using sandforge::test::WinScript;
using sandforge::test::WriteRichLevelOneSave;

// A multiset rather than a set, because several objects can share one path and the leftover test
// compares how often a path occurs, not just whether it does.
std::multiset<std::string> Paths(const json& report) {
    std::multiset<std::string> paths;
    for (const auto& o : report["objects"]) paths.insert(o["path"].get<std::string>());
    return paths;
}

bool IsShown(const json& report, const std::string& path) { return Paths(report).count(path) > 0; }

// Counts component entries, not objects: an object that lists the component twice adds two.
int CountWith(const json& report, const std::string& component) {
    int count = 0;
    for (const auto& o : report["objects"]) {
        for (const auto& c : o["components"]) count += c == component ? 1 : 0;
    }
    return count;
}

// The save has to be in place before Play launches the game from dir. The run's own save stays
// there afterwards, so callers can read it or launch from a copy.
json WinFromARichSave(const TempDir& dir) {
    WriteRichLevelOneSave(dir);
    return Play(dir, "won", "60", WinScript({}));
}

TEST(Win, FromARichSaveTheBaseArmoryAndNukeWinTheLevelAndTheNextOneStartsFresh) {
    TempDir dir;
    const json won = WinFromARichSave(dir);

    EXPECT_EQ(won["level"], 2);
    EXPECT_EQ(won["spice"], 200) << "the next level starts from the default balances";
    EXPECT_EQ(won["metal"], 0);
    EXPECT_EQ(won["openPopup"], nullptr);
    EXPECT_EQ(won["scenes"], json({"Persistent", "Level2"})) << "the won level's scene is gone, the next one loaded";

    // The report tells what the running game held; this reads what reached the disk. Both must
    // have moved on to level 2.
    const json store = ReadJson(dir.path / "save" / "save.json");
    EXPECT_EQ(store["saveData"]["Level"], 2);
    const json& player = store["saveData"]["PlayerData"];
    EXPECT_EQ(player["ArmoryDonationProgress"], 0);
    // Each entry is an id and level pair. Collecting them in a map makes the order in the file
    // irrelevant, while the comparison still fails if any id from 0 to 7 is absent or another one
    // appears.
    std::map<int, int> levels;
    for (const auto& entry : player["WorkstationLevels"]) levels[entry[0].get<int>()] = entry[1].get<int>();
    EXPECT_EQ(levels, (std::map<int, int>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 0}, {6, 0}, {7, 0}}));

    // If the file is absent, getline fails at once and success stays false, so the expectation
    // below reports it.
    std::ifstream analytics(dir.path / "save" / "analytics.jsonl");
    std::string line;
    bool success = false;
    while (std::getline(analytics, line)) success = success || line.find("level0001") != std::string::npos;
    EXPECT_TRUE(success) << "the won level's progression event";
    EXPECT_FALSE(IsShown(won, "Buildings/Armory/Content"));
    EXPECT_FALSE(IsShown(won, "WinScreen/Content"));
}

// Fifteen minutes of the built-in player from a fresh save (the longest level 1 is meant to
// take) level the base, buy the armory and earn enough for the nuke; the player then funds it
// and wins.
TEST(Win, AFreshSavePlayedForFifteenMinutesEarnsTheNukeAndWins) {
    TempDir dir;
    const json played = Play(dir, "played", "900", json::array(), {"--autoplay", "--seed", "7"});
    std::vector<std::string> names;
    for (const auto& m : played["timeline"]) names.push_back(m["name"].get<std::string>());
    // The index of the first milestone with this name. An absent name gives names.size(), so it
    // ranks after every milestone that was reached.
    const auto at = [&](const std::string& name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    ASSERT_LT(at("bought Armory"), static_cast<long>(names.size())) << played["timeline"].dump();
    EXPECT_LT(at("bought Armory"), at("nuke ready"));
    EXPECT_LT(at("nuke ready"), at("nuke launched"));
    EXPECT_LT(at("nuke launched"), at("won level 1"));
    // Closes the chain above: with absent names ranked at names.size(), strict order alone would
    // let the last one be missing. This bound proves the win happened, and so the steps before it
    // too.
    ASSERT_LT(at("won level 1"), static_cast<long>(names.size()));
    // At least 2, not exactly 2, since the run does not end with the win and may get further.
    EXPECT_GE(played["level"].get<int>(), 2);
    EXPECT_GE(ReadJson(dir.path / "save" / "save.json")["saveData"]["Level"].get<int>(), 2);
}

TEST(Win, NothingOfTheWonLevelOutlivesItTheNextLevelHasExactlyTheObjectsOfItsOwnLaunch) {
    TempDir dir;
    const json won = WinFromARichSave(dir);
    EXPECT_EQ(CountWith(won, "Worker"), 0);
    TempDir freshDir;
    const json fresh = LaunchCopyOf(dir, freshDir, "4");
    ASSERT_EQ(fresh["level"], 2);
    const auto left = Paths(won);
    const auto first = Paths(fresh);
    // Each loop visits every occurrence, so a path found three times in the won run and twice in
    // the fresh one is listed three times in extra. Both strings stay empty only when the two
    // multisets are equal.
    std::string extra;
    std::string missing;
    for (const auto& path : left) extra += left.count(path) > first.count(path) ? path + "\n" : "";
    for (const auto& path : first) missing += first.count(path) > left.count(path) ? path + "\n" : "";
    EXPECT_EQ(extra, "") << "left over from the won level";
    EXPECT_EQ(missing, "") << "missing from the next level";
}

}  // namespace
