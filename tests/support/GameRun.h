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

// Runs the game headless with its save files in `dir`/save and returns the report; `script`,
// when not empty, is played; `extra` arguments follow.
inline nlohmann::json Play(const TempDir& dir, const std::string& name, const std::string& seconds,
                           const nlohmann::json& script = nlohmann::json::array(), const std::vector<std::string>& extra = {}) {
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
