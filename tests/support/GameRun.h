#pragma once

// Helpers for end-to-end tests that run the shipped game headless and read its report and save.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/Sandforge.h"

namespace sandforge::test {

inline nlohmann::json ReadJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

// Marks the tutorial finished in `dir`/save (keys already there are kept), so a run starts as a
// player who has been through it: both tutorial buildings shown and no tutorial. A store file
// that is anything but a small, shallow JSON object in a regular file (a hostile save under
// test) is left exactly as it is for the game to judge.
inline void FinishTutorial(const TempDir& dir) {
    namespace fs = std::filesystem;
    const fs::path folder = dir.path / "save";
    fs::create_directories(folder);
    const fs::path file = folder / "save.json";
    std::error_code error;
    const fs::file_status status = fs::symlink_status(file, error);
    nlohmann::json store = nlohmann::json::object();
    if (fs::exists(status)) {
        if (!fs::is_regular_file(status) || fs::file_size(file, error) > (1U << 20) || error) return;
        bool tooDeep = false;
        std::ifstream in(file);
        store = nlohmann::json::parse(
            in, [&tooDeep](int depth, nlohmann::json::parse_event_t, nlohmann::json&) { return !(tooDeep = tooDeep || depth > 64); }, false);
        if (tooDeep || !store.is_object()) return;
    }
    for (const auto& [key, value] : {std::pair{"IsInTutorial", false}, std::pair{"HasOpenedTent", true}, std::pair{"HasOpenedSpice", true}}) {
        if (!store.contains(key)) store[key] = value;
    }
    std::ofstream(file) << store.dump();
}

// Runs the game headless with its save files in `dir`/save and returns the report; `script`,
// when not empty, is played; `extra` arguments follow. The tutorial counts as finished
// (FinishTutorial) unless `tutorial` is true.
inline nlohmann::json Play(const TempDir& dir, const std::string& name, const std::string& seconds,
                           const nlohmann::json& script = nlohmann::json::array(), const std::vector<std::string>& extra = {},
                           bool tutorial = false) {
    if (!tutorial) FinishTutorial(dir);
    std::vector<std::string> args{"--headless", "--save-dir", (dir.path / "save").string(), "--seconds", seconds,
                                  "--report", (dir.path / (name + ".json")).string()};
    if (!script.empty()) {
        const auto file = dir.path / (name + "-script.json");
        std::ofstream(file) << script.dump();
        args.insert(args.end(), {"--script", file.string()});
    }
    args.insert(args.end(), extra.begin(), extra.end());
    const auto result = RunSandforge(args);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return ReadJson(dir.path / (name + ".json"));
}

// The harvester's saved record, by its save index.
inline nlohmann::json HarvesterRecord(const nlohmann::json& store, int saveIndex) {
    for (const auto& entry : store["saveData"]["PlayerData"]["HarvesterStatData"]) {
        if (entry[0] == saveIndex) return entry[1];
    }
    return nullptr;
}

}  // namespace sandforge::test
