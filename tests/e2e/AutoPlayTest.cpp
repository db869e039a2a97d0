// The built-in player on the shipped game: what it does from a fresh save, that its runs repeat
// with their seed, that a script still applies beside it and that it levels up when it can.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/GameRun.h"

namespace {

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

using nlohmann::json;
using sandforge::test::HarvesterRecord;
using sandforge::test::Play;
using sandforge::test::ReadJson;
using sandforge::test::TempDir;

std::vector<std::string> Names(const json& report) {
    std::vector<std::string> names;
    for (const auto& m : report["timeline"]) names.push_back(m["name"].get<std::string>());
    return names;
}

// Index of the first milestone named `name`, or -1.
int IndexOf(const std::vector<std::string>& names, const std::string& name) {
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

int Count(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

bool IsShown(const json& report, const std::string& path) {
    for (const auto& o : report["objects"]) {
        if (o["path"] == path) return true;
    }
    return false;
}

json Autoplay(const TempDir& dir, const std::string& name, const std::string& seconds, const std::string& seed = "7",
              const json& script = json::array()) {
    return Play(dir, name, seconds, script, {"--autoplay", "--seed", seed});
}

const std::map<std::string, int> kSaveIndex{{"Tent", 0}, {"SpiceHarvesterA", 1}, {"SpiceHarvesterB", 2}, {"Refinery", 3}, {"TentB", 6}};

TEST(AutoPlay, FromAFreshSaveItBuildsStaffsAndUpgradesInASensibleOrderWithinItsMeansAndTheSaveKeepsIt) {
    TempDir dir;
    // The shorter runs are the first part of the same run: the balances are never negative at
    // any of those moments and the timeline grows only by appending.
    std::vector<std::string> earlier;
    json last;
    for (const char* seconds : {"20", "60", "150", "400"}) {
        SCOPED_TRACE(seconds);
        TempDir run;
        last = Autoplay(run, "run", seconds);
        EXPECT_GE(last["spice"].get<int>(), 0);
        EXPECT_GE(last["metal"].get<int>(), 0);
        const auto names = Names(last);
        ASSERT_GE(names.size(), earlier.size());
        EXPECT_TRUE(std::equal(earlier.begin(), earlier.end(), names.begin()));
        earlier = names;
        if (std::string(seconds) == "400") {
            std::filesystem::copy(run.path / "save", dir.path / "save");
        }
    }
    const auto names = Names(last);
    double previous = 0.0;
    for (const auto& m : last["timeline"]) {
        EXPECT_GE(m["time"].get<double>(), previous) << m["name"];
        previous = m["time"].get<double>();
    }

    // The tent first (the cheapest), then the first harvester, then its workers and upgrades.
    EXPECT_EQ(IndexOf(names, "bought Tent"), 0);
    EXPECT_EQ(IndexOf(names, "bought SpiceHarvesterA"), 1);
    EXPECT_GT(IndexOf(names, "assigned worker to SpiceHarvesterA"), 1);
    EXPECT_GT(IndexOf(names, "upgraded SpiceHarvesterA duration to 2"), 1);
    EXPECT_GT(IndexOf(names, "upgraded SpiceHarvesterA output to 2"), 1);
    EXPECT_LT(IndexOf(names, "assigned worker to SpiceHarvesterA"), IndexOf(names, "bought SpiceHarvesterB"));
    EXPECT_LT(last["timeline"][0]["time"].get<double>(), 10.0) << "it starts playing at once";
    for (const char* building : {"SpiceHarvesterB", "Refinery"}) {
        EXPECT_GE(IndexOf(names, std::string("bought ") + building), 0) << building;
    }
    // The second tent's workers are idle when the refinery opens: they staff it at once.
    EXPECT_LT(IndexOf(names, "bought TentB"), IndexOf(names, "bought Refinery"));
    EXPECT_EQ(IndexOf(names, "assigned worker to Refinery"), IndexOf(names, "bought Refinery") + 1);
    EXPECT_GE(IndexOf(names, "levelled SpiceHarvesterA to 2"), 0) << "the Metal from the refinery pays the level-up";

    // Every milestone is one the player could have reached: a building before anything done
    // to it, stat levels one at a time, workers within capacity.
    std::map<std::string, int> statLevel;
    std::map<std::string, int> level{{"MainBase", 1}};  // never bought: it starts at level 1
    std::map<std::string, int> workers;
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const std::vector<std::string> w = Words(name);
        if (name.rfind("bought ", 0) == 0) {
            const std::string b = name.substr(7);
            EXPECT_EQ(level[b], 0);
            level[b] = 1;
        } else if (w.size() == 5 && w[0] == "upgraded" && (w[2] == "duration" || w[2] == "output" || w[2] == "speed") && w[3] == "to") {
            EXPECT_GE(level[w[1]], 1);
            int& current = statLevel[w[1] + " " + w[2]];
            EXPECT_EQ(std::stoi(w[4]), std::max(current, 1) + 1);
            current = std::stoi(w[4]);
        } else if (w.size() == 4 && w[0] == "levelled" && w[2] == "to") {
            EXPECT_EQ(std::stoi(w[3]), level[w[1]] + 1);
            level[w[1]] = std::stoi(w[3]);
        } else if (name.rfind("assigned worker to ", 0) == 0) {
            const std::string b = name.substr(19);
            EXPECT_GE(level[b], 1);
            // Spice harvesters hold 3, 4, 5 workers by level, the refineries 2, 3, 4.
            EXPECT_LT(workers[b]++, (b.rfind("Refinery", 0) == 0 ? 1 : 2) + level[b]);
        } else if (name.rfind("released worker from ", 0) == 0) {
            EXPECT_GT(workers[name.substr(21)]--, 0);
        } else {
            ADD_FAILURE() << "an unknown milestone";
        }
    }
    int assigned = 0;
    for (const auto& [b, n] : workers) assigned += n;
    // A tent houses 6, 10, 14 workers by level.
    const int housed = (level["Tent"] > 0 ? 2 + 4 * level["Tent"] : 0) + (level["TentB"] > 0 ? 2 + 4 * level["TentB"] : 0);
    EXPECT_LE(assigned, housed) << "only the workers the tents house";
    EXPECT_GT(assigned, 6) << "more than the first tent houses at its first level";

    // The save record afterwards holds what the timeline built.
    const json store = ReadJson(dir.path / "save" / "save.json");
    ASSERT_TRUE(store.contains("saveData"));
    EXPECT_EQ(store["saveData"]["PlayerData"]["Spice"], last["spice"]);
    EXPECT_EQ(store["saveData"]["PlayerData"]["Metal"], last["metal"]);
    std::map<int, int> saved;
    for (const auto& entry : store["saveData"]["PlayerData"]["WorkstationLevels"]) saved[entry[0].get<int>()] = entry[1].get<int>();
    for (const auto& [b, index] : kSaveIndex) {
        SCOPED_TRACE(b);
        EXPECT_EQ(saved[index], level[b]);
        if (b.rfind("Tent", 0) == 0) continue;
        const json record = HarvesterRecord(store, index);
        ASSERT_FALSE(record.is_null());
        EXPECT_EQ(record["WorkerCount"], workers[b]);
        EXPECT_EQ(record["DurationStatLevel"], std::max(statLevel[b + " duration"], 1));
        EXPECT_EQ(record["OutputStatLevel"], std::max(statLevel[b + " output"], 1));
    }
}

TEST(AutoPlay, ARunRepeatsWithItsSeedAndAnotherSeedPacesItDifferently) {
    const auto run = [](const std::string& seed) {
        TempDir dir;
        return Autoplay(dir, "run", "30", seed)["timeline"];
    };
    const json first = run("11");
    ASSERT_GE(first.size(), 5u);
    EXPECT_EQ(run("11"), first);
    const json other = run("12");
    ASSERT_GE(other.size(), 5u);
    EXPECT_NE(other, first) << "the pauses between actions come from the seed";
    // The tent and the first harvester come first whatever the pace.
    for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(other[i]["name"], first[i]["name"]);
}

TEST(AutoPlay, AScriptStillAppliesBesideIt) {
    TempDir dir;
    // The script buys the harvester while the player goes for the tent, then quits.
    const json script = json::array({{{"at", 3.0}, {"do", "tap"}, {"object", "Buildings/SpiceHarvesterA"}},
                                     {{"at", 3.2}, {"do", "click"}, {"button", "BuyButton"}},
                                     {{"at", 12.0}, {"do", "quit"}}});
    const json report = Autoplay(dir, "run", "150", "7", script);
    EXPECT_LT(report["gameTime"].get<double>(), 13.0) << "the script's quit ends the run";
    const auto names = Names(report);
    EXPECT_GE(IndexOf(names, "bought Tent"), 0);
    EXPECT_EQ(IndexOf(names, "bought SpiceHarvesterA"), -1) << "the player did not buy it";
    EXPECT_EQ(Count(names, "assigned worker to SpiceHarvesterA"), 3) << "but staffs it";
    const json store = ReadJson(dir.path / "save" / "save.json");
    EXPECT_EQ(store["saveData"]["PlayerData"]["WorkstationLevels"][1], json({1, 1}));
}

TEST(AutoPlay, WithTheStatsAtTheCapAndTheMeansItLevelsUpThroughTheConfirmation) {
    TempDir dir;
    std::filesystem::create_directories(dir.path / "save");
    // The main base is at its top level, so the harvester's level-up is the only one offered;
    // both tents are bought, so no building is cheap enough to come first.
    const json record = {{"Level", 1},
                         {"PlayerData", {{"Spice", 570}, {"Metal", 36}, {"ArmoryDonationProgress", 0},
                                         {"WorkstationLevels", {{0, 1}, {1, 1}, {4, 4}, {6, 1}}},
                                         {"TentStatData", {{0, 1}, {6, 1}}},
                                         {"HarvesterStatData", {{1, {{"DurationStatLevel", 5}, {"OutputStatLevel", 5}, {"WorkerCount", 0}}}}}}}};
    std::ofstream(dir.path / "save" / "save.json") << json{{"saveData", record}}.dump();
    const json report = Autoplay(dir, "run", "12");
    const auto names = Names(report);
    // The three workers first (free), then the level-up for 540 Spice and 36 Metal, then the
    // fourth worker the new level has room for.
    ASSERT_GE(names.size(), 5u) << report["timeline"].dump();
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 5),
              std::vector<std::string>({"assigned worker to SpiceHarvesterA", "assigned worker to SpiceHarvesterA",
                                        "assigned worker to SpiceHarvesterA", "levelled SpiceHarvesterA to 2",
                                        "assigned worker to SpiceHarvesterA"}));
    EXPECT_EQ(report["metal"], 0);
    EXPECT_GE(report["spice"].get<int>(), 0);
    EXPECT_TRUE(IsShown(report, "Buildings/SpiceHarvesterA/Content/Level2"));
    const json store = ReadJson(dir.path / "save" / "save.json");
    EXPECT_EQ(HarvesterRecord(store, 1)["WorkerCount"], 4);
}

}  // namespace
