// The level generator (tools/make_levels.sh) run on a copy of the repository: the shipped
// levels are exactly what it makes from their layouts, each level has its own buildings, models
// and pictures, and a broken layout is refused with the content left as it was.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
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

// The shipped tree serves as input and as the expected result. The generator itself runs on a copy
// in a TempDir, so the tests leave this tree unchanged.
const fs::path kSource = SANDFORGE_SOURCE_DIR;

// A missing or malformed file comes back as a discarded value, with no exception.
json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return json::parse(in, nullptr, false);
}

// Returns the text unparsed, so a comparison also notices changes of layout or key order that
// parsed JSON would hide.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A repository of the generator, its layouts and the shipped content.
void CopyRepository(const fs::path& to) {
    // The tools folder has to exist first: the copies below create their own target folder but not
    // its parents.
    fs::create_directories(to / "tools");
    fs::copy(kSource / "content", to / "content", fs::copy_options::recursive);
    fs::copy(kSource / "tools" / "levels", to / "tools" / "levels", fs::copy_options::recursive);
    fs::copy_file(kSource / "tools" / "make_levels.sh", to / "tools" / "make_levels.sh");
}

// With no layouts given, the script picks its own set. Paths are put in single quotes so that
// spaces survive the shell, which means a path must not contain a single quote itself.
RunResult MakeLevels(const fs::path& repository, const std::vector<std::string>& layouts = {}) {
    std::string command = fmt::format("bash '{}' '{}'", (repository / "tools" / "make_levels.sh").string(), SANDFORGE_BINARY_DIR);
    for (const auto& layout : layouts) command += fmt::format(" '{}'", layout);
    // Error messages go to the same pipe as normal output, so the tests can look for them in
    // result.output.
    command += " 2>&1";
    RunResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    std::array<char, 4096> buffer{};
    while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) result.output.append(buffer.data(), n);
    // pclose returns a wait status, not an exit code, so the code must be unpacked. A script ended
    // by a signal gives -1, which counts as a failure like any other non-zero code.
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Every string of a JSON tree.
void Strings(const json& j, std::vector<std::string>& out) {
    // Walking an object visits its values, so key names are not collected.
    if (j.is_string()) out.push_back(j.get<std::string>());
    if (j.is_structured()) {
        for (const auto& item : j) Strings(item, out);
    }
}

// The components of one type anywhere in a scene.
void Components(const json& j, const std::string& type, std::vector<json>& out) {
    // Both "type" and "fields" are required, so an object that merely has the same type name is
    // passed over. The search goes on inside a match, so nested components are found too. Where
    // "type" is present it must be a string, or value() throws.
    if (j.is_object() && j.value("type", "") == type && j.contains("fields")) out.push_back(j);
    if (j.is_structured()) {
        for (const auto& item : j) Components(item, type, out);
    }
}

// The footprint of a map piece on the ground: centre (x, z), its length and width axes and half sizes.
struct Footprint {
    std::string name;
    double x = 0, z = 0;
    // Unit vectors as (x, z), at right angles to each other: along follows the piece's local z and
    // across its local x.
    std::array<double, 2> along{}, across{};
    double halfLength = 0, halfWidth = 0;

    static Footprint Of(const json& piece) {
        Footprint f;
        f.name = piece.value("name", "");
        const json& t = piece["transform"];
        f.x = t["position"][0].get<double>();
        f.z = t["position"][2].get<double>();
        // Only the turn about the vertical axis counts, converted from degrees to radians; a piece
        // without a rotation is taken as unturned.
        const double yaw = t.contains("rotation") ? t["rotation"][1].get<double>() * M_PI / 180.0 : 0.0;
        // At yaw 0, along is (0, 1) and across is (1, 0). At yaw 90, along is (1, 0) and across is
        // (0, -1).
        f.along = {std::sin(yaw), std::cos(yaw)};
        f.across = {std::cos(yaw), -std::sin(yaw)};
        // The scale is read as the piece's full size on the ground, x for width and z for length,
        // hence the halves.
        f.halfWidth = t["scale"][0].get<double>() / 2;
        f.halfLength = t["scale"][2].get<double>() / 2;
        return f;
    }
    // Half the footprint along the unit direction n.
    [[nodiscard]] double Reach(const std::array<double, 2>& n) const {
        // Adds up how far each half size extends along n. With half width 2, half length 5 and yaw
        // 0, n = (1, 0) gives 2 and n = (0.6, 0.8) gives 2 * 0.6 + 5 * 0.8 = 5.2. The absolute
        // values make the sign of n irrelevant.
        return std::abs(halfWidth * (across[0] * n[0] + across[1] * n[1])) + std::abs(halfLength * (along[0] * n[0] + along[1] * n[1]));
    }
    // Two rectangles meet unless one of their four edge directions separates them.
    [[nodiscard]] bool Meets(const Footprint& o) const {
        for (const auto& n : {along, across, o.along, o.across}) {
            // The distance between the two centres as seen along n.
            const double gap = std::abs((o.x - x) * n[0] + (o.z - z) * n[1]);
            // One separating direction is enough to prove the rectangles apart. Edges that just
            // touch count as apart: half widths 2 and 1 with centres 3 apart give 3 >= 2 + 1.
            if (gap >= Reach(n) + o.Reach(n)) return false;
        }
        return true;
    }
};

// The rocks of a scene's map that meet one of its roads, as "rock on road".
std::vector<std::string> RocksOnRoads(const json& scene) {
    std::vector<Footprint> roads, rocks;
    for (const json& object : scene["objects"]) {
        // Only the direct children of the top-level "Map" object are treated as map pieces.
        if (object.value("name", "") != "Map") continue;
        for (const json& piece : object["children"]) {
            std::vector<json> obstacles;
            // A rock is recognised by a NavObstacleBox somewhere in the piece, a road by a name
            // that starts with "Path". Naming a road differently would drop it from this check.
            Components(piece, "NavObstacleBox", obstacles);
            if (!obstacles.empty()) rocks.push_back(Footprint::Of(piece));
            if (piece.value("name", "").rfind("Path", 0) == 0) roads.push_back(Footprint::Of(piece));
        }
    }
    std::vector<std::string> met;
    // Every rock is tried against every road, so a rock lying on two roads is listed twice.
    for (const Footprint& rock : rocks) {
        for (const Footprint& road : roads) {
            if (rock.Meets(road)) met.push_back(rock.name + " on " + road.name);
        }
    }
    return met;
}

TEST(MakeLevels, RocksKeepClearOfTheRoads) {
    for (const char* level : {"Level2", "Level3"}) {
        SCOPED_TRACE(level);
        const json scene = ReadJson(kSource / "content" / "scenes" / (std::string(level) + ".json"));
        ASSERT_FALSE(scene.is_discarded());
        // Comparing with an empty list, rather than testing for emptiness, makes a failure print
        // the offending pairs.
        EXPECT_EQ(RocksOnRoads(scene), std::vector<std::string>{});
    }

    // A rock authored in the middle of a road, turned across it, comes out beside the road, near
    // where it was put; the other rocks stay where they were.
    TempDir repo;
    CopyRepository(repo.path);
    const fs::path layout = repo.path / "rock.json";
    // Moves RockD to the position of Path0 and turns it to 60 degrees. The input call reads the
    // next file on the command line, where Path0 is looked up.
    const std::string change = ".map |= map(if .name == \"RockD\" then .uv = (input.map[] | select(.name == \"Path0\") | .uv) | .yaw = 60 else . end)";
    const std::string source = (kSource / "tools" / "levels" / "Level2.json").string();
    // The layout is named twice on purpose: jq filters the first copy while input consumes the
    // second. With one RockD nothing is left for another pass, so a single layout is written.
    const std::string command = fmt::format("jq '{}' '{}' '{}' > '{}'", change, source, source, layout.string());
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const RunResult made = MakeLevels(repo.path, {layout.string()});
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const json scene = ReadJson(repo.path / "content" / "scenes" / "Level2.json");
    EXPECT_EQ(RocksOnRoads(scene), std::vector<std::string>{});
    const json shipped = ReadJson(kSource / "content" / "scenes" / "Level2.json");
    // Finds a map piece by name. If there is none, the result is a default Footprint with an empty
    // name at the origin.
    const auto piece = [](const json& s, const std::string& name) {
        for (const json& object : s["objects"]) {
            if (object.value("name", "") != "Map") continue;
            for (const json& p : object["children"]) {
                if (p.value("name", "") == name) return Footprint::Of(p);
            }
        }
        return Footprint{};
    };
    const Footprint rock = piece(scene, "RockD");
    const Footprint road = piece(scene, "Path0");
    // Being clear of the roads is not enough: a rock flung to the far side of the map would pass
    // that check, so its distance from the road's centre is limited too.
    EXPECT_LT(std::hypot(rock.x - road.x, rock.z - road.z), 2.5) << "beside the road, not thrown far";
    for (const char* other : {"RidgeA", "RidgeB", "RidgeC"}) {
        // Exact equality is intended: a rock that did not need moving must keep the very same
        // coordinates.
        EXPECT_EQ(piece(scene, other).x, piece(shipped, other).x) << other;
        EXPECT_EQ(piece(scene, other).z, piece(shipped, other).z) << other;
    }
}

TEST(MakeLevels, ShippedLevelsAreWhatTheGeneratorMakesFromTheirLayouts) {
    TempDir repo;
    CopyRepository(repo.path);
    // No layouts are passed, so this is the script's standard run.
    const RunResult made = MakeLevels(repo.path);
    ASSERT_EQ(made.exitCode, 0) << made.output;
    EXPECT_NE(made.output.find("content is valid"), std::string::npos) << made.output;

    // The asset files are listed from the generator's copy, so a new file it makes is caught as
    // not shipped. Level 1 contributes its assets here but not its scene.
    std::vector<fs::path> generated = {"scenes/Level2.json", "scenes/Level3.json"};
    for (const char* folder : {"assets/level1", "assets/level2", "assets/level3"}) {
        for (const auto& entry : fs::directory_iterator(repo.path / "content" / folder)) {
            generated.push_back(fs::path(folder) / entry.path().filename());
        }
    }
    // A lower bound, so that folders that are nearly empty cannot let the loop below pass with
    // little compared.
    ASSERT_GT(generated.size(), 40u);
    for (const fs::path& file : generated) {
        SCOPED_TRACE(file.string());
        ASSERT_TRUE(fs::exists(kSource / "content" / file)) << "made but not shipped";
        // Parsed values are compared, so spacing and key order do not matter.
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
            // Both kinds share the Harvester component and differ in this field; a harvester of
            // another kind would count towards neither.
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
                // Counts references and not distinct files, so a model used twice counts twice.
                ++models;
                const std::string file = s.substr(root.size());
                // With Level 1's empty folder name this holds for any path, and the next check
                // does the work: "level2/x.json" contains a slash and is refused. For Level 2 the
                // search for a slash starts at index 7, just after "level2/".
                EXPECT_EQ(file.rfind(c.modelFolder, 0), 0u) << s;
                EXPECT_EQ(file.find('/', std::string(c.modelFolder).size()), std::string::npos) << s;
                ASSERT_TRUE(fs::exists(kSource / "content" / s)) << s;
                if (*c.modelFolder != '\0' && root == "templates/models/") {
                    // Drops the level's folder to reach the Level 1 model of the same name:
                    // "level2/x.json" is compared with "x.json".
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
        // Part of the expected error text, so a layout refused for some other reason still fails
        // the case.
        const char* message;
    };
    // The caps case shows the rule by its numbers: the stat table has 20 levels but the last cap
    // is 19, so the caps end below the table.
    const Case cases[] = {
        {"no model folder", "del(.models)", "missing key \"models\""},
        {"a model folder without the models", ".models = \"level9\"", "content/templates/models/level9/"},
        {"caps that end below the table", ".statLevels = 20 | .caps = [8, 14, 19]", "caps: three rising stat caps"},
        {"a site without a price", "del(.sites.TentB.price)", "sites.TentB: needs \"price\" and \"time\""},
        {"a building without an unlock level", "del(.unlocks.tentB)", "unlocks: needs a base level for \"tentB\""},
        {"a rock too big to keep off the roads", ".map |= map(if .name == \"RockD\" then .scale = [40, 1, 40] else . end)",
         "map piece \"RockD\": a rock that cannot be kept clear of the roads nearby"},
    };
    // One copy serves all cases, which works because a refused run must leave the content
    // untouched.
    TempDir repo;
    CopyRepository(repo.path);
    // Taken once before the loop, so every case is compared with the original content.
    const std::string before = ReadText(repo.path / "content" / "scenes" / "Level2.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path layout = repo.path / "broken.json";
        // Each filter starts from the shipped layout again, so the changes of earlier cases do not
        // add up.
        const std::string command = fmt::format("jq '{}' '{}' > '{}'", c.change, (kSource / "tools" / "levels" / "Level2.json").string(), layout.string());
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const RunResult made = MakeLevels(repo.path, {layout.string()});
        EXPECT_NE(made.exitCode, 0) << made.output;
        EXPECT_NE(made.output.find(c.message), std::string::npos) << made.output;
        // Compared as raw text: even rewriting the scene with equal values but other formatting
        // would count as a change.
        EXPECT_EQ(ReadText(repo.path / "content" / "scenes" / "Level2.json"), before);
    }
}

}  // namespace
