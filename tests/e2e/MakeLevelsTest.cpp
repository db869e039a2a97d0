// The level generator (tools/make_levels.sh) run on a copy of the repository: the shipped
// levels are exactly what it makes from their layouts, each level has its own buildings, models
// and pictures, and a broken layout is refused with the content left as it was.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "support/Sandforge.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using sandforge::test::RunResult;
using sandforge::test::TempDir;

const fs::path kSource = SANDFORGE_SOURCE_DIR;

json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return json::parse(in, nullptr, false);
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A repository of the generator, its layouts and the shipped content.
void CopyRepository(const fs::path& to) {
    fs::create_directories(to / "tools");
    fs::copy(kSource / "content", to / "content", fs::copy_options::recursive);
    fs::copy(kSource / "tools" / "levels", to / "tools" / "levels", fs::copy_options::recursive);
    fs::copy_file(kSource / "tools" / "make_levels.sh", to / "tools" / "make_levels.sh");
}

RunResult MakeLevels(const fs::path& repository, const std::vector<std::string>& layouts = {}) {
    std::string command = fmt::format("bash '{}' '{}'", (repository / "tools" / "make_levels.sh").string(), SANDFORGE_BINARY_DIR);
    for (const auto& layout : layouts) command += fmt::format(" '{}'", layout);
    command += " 2>&1";
    RunResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    std::array<char, 4096> buffer{};
    while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) result.output.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Every string of a JSON tree.
void Strings(const json& j, std::vector<std::string>& out) {
    if (j.is_string()) out.push_back(j.get<std::string>());
    if (j.is_structured()) {
        for (const auto& item : j) Strings(item, out);
    }
}

// The components of one type anywhere in a scene.
void Components(const json& j, const std::string& type, std::vector<json>& out) {
    if (j.is_object() && j.value("type", "") == type && j.contains("fields")) out.push_back(j);
    if (j.is_structured()) {
        for (const auto& item : j) Components(item, type, out);
    }
}

TEST(MakeLevels, ShippedLevelsAreWhatTheGeneratorMakesFromTheirLayouts) {
    TempDir repo;
    CopyRepository(repo.path);
    const RunResult made = MakeLevels(repo.path);
    ASSERT_EQ(made.exitCode, 0) << made.output;
    EXPECT_NE(made.output.find("content is valid"), std::string::npos) << made.output;

    std::vector<fs::path> generated = {"scenes/Level2.json", "scenes/Level3.json"};
    for (const char* folder : {"assets/level1", "assets/level2", "assets/level3"}) {
        for (const auto& entry : fs::directory_iterator(repo.path / "content" / folder)) {
            generated.push_back(fs::path(folder) / entry.path().filename());
        }
    }
    ASSERT_GT(generated.size(), 40u);
    for (const fs::path& file : generated) {
        SCOPED_TRACE(file.string());
        ASSERT_TRUE(fs::exists(kSource / "content" / file)) << "made but not shipped";
        EXPECT_EQ(ReadJson(repo.path / "content" / file), ReadJson(kSource / "content" / file)) << "shipped content differs from what its layout makes";
    }
}

TEST(MakeLevels, EveryLevelHasItsOwnBuildingsModelsAndPicturesAndOnlyTheFirstATutorial) {
    struct Case {
        const char* scene;
        const char* modelFolder;  // "" for Level 1's own folder
        bool tutorial;
    };
    for (const Case& c : {Case{"Level1", "", true}, Case{"Level2", "level2/", false}, Case{"Level3", "level3/", false}}) {
        SCOPED_TRACE(c.scene);
        const json scene = ReadJson(kSource / "content" / "scenes" / (std::string(c.scene) + ".json"));
        ASSERT_FALSE(scene.is_discarded());
        std::vector<json> tents, harvesters, armories, worms, onboarding;
        Components(scene, "Tent", tents);
        Components(scene, "Harvester", harvesters);
        Components(scene, "Armory", armories);
        Components(scene, "Sandworm", worms);
        Components(scene, "OnboardingManager", onboarding);
        int spice = 0;
        int refineries = 0;
        for (const json& h : harvesters) {
            spice += h["fields"]["_typeOfHarvest"] == "Spice" ? 1 : 0;
            refineries += h["fields"]["_typeOfHarvest"] == "Refinery" ? 1 : 0;
        }
        EXPECT_GE(tents.size(), 2u);
        EXPECT_GE(spice, 2);
        EXPECT_GE(refineries, 2);
        EXPECT_EQ(armories.size(), 1u);
        EXPECT_EQ(worms.size(), 1u);
        EXPECT_EQ(onboarding.size(), c.tutorial ? 1u : 0u);

        // Models and pictures come from the level's folder, and a later level's models differ
        // from Level 1's.
        std::vector<std::string> strings;
        Strings(scene, strings);
        int models = 0;
        for (const std::string& s : strings) {
            for (const std::string root : {"templates/models/", "textures/pictures/"}) {
                if (s.rfind(root, 0) != 0) continue;
                ++models;
                const std::string file = s.substr(root.size());
                EXPECT_EQ(file.rfind(c.modelFolder, 0), 0u) << s;
                EXPECT_EQ(file.find('/', std::string(c.modelFolder).size()), std::string::npos) << s;
                ASSERT_TRUE(fs::exists(kSource / "content" / s)) << s;
                if (*c.modelFolder != '\0' && root == "templates/models/") {
                    const fs::path first = kSource / "content" / root / file.substr(std::string(c.modelFolder).size());
                    EXPECT_NE(ReadJson(kSource / "content" / s), ReadJson(first)) << s << " repeats Level 1's model";
                }
            }
        }
        EXPECT_GE(models, 30) << "every building level has a model and a picture";
    }
}

TEST(MakeLevels, ABrokenLayoutIsRefusedAndTheContentStaysAsItWas) {
    struct Case {
        const char* name;
        const char* change;  // jq filter applied to Level 2's layout
        const char* message;
    };
    const Case cases[] = {
        {"no model folder", "del(.models)", "missing key \"models\""},
        {"a model folder without the models", ".models = \"level9\"", "content/templates/models/level9/"},
        {"caps that end below the table", ".statLevels = 20 | .caps = [8, 14, 19]", "caps: three rising stat caps"},
        {"a site without a price", "del(.sites.TentB.price)", "sites.TentB: needs \"price\" and \"time\""},
        {"a building without an unlock level", "del(.unlocks.tentB)", "unlocks: needs a base level for \"tentB\""},
    };
    TempDir repo;
    CopyRepository(repo.path);
    const std::string before = ReadText(repo.path / "content" / "scenes" / "Level2.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path layout = repo.path / "broken.json";
        const std::string command = fmt::format("jq '{}' '{}' > '{}'", c.change, (kSource / "tools" / "levels" / "Level2.json").string(), layout.string());
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const RunResult made = MakeLevels(repo.path, {layout.string()});
        EXPECT_NE(made.exitCode, 0) << made.output;
        EXPECT_NE(made.output.find(c.message), std::string::npos) << made.output;
        EXPECT_EQ(ReadText(repo.path / "content" / "scenes" / "Level2.json"), before);
    }
}

}  // namespace
