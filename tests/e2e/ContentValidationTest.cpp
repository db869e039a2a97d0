/*
 * Runs the sandforge program on deliberately damaged copies of its content. Each case in the table
 * at the end pairs one edit with the message it must provoke. The parameterized test copies the
 * content, applies the edit, then starts the program twice on that copy: first to validate, then
 * headless for 120 frames. The edit has to succeed before either run counts, because intact
 * content would prove nothing about the checks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "support/Sandforge.h"

namespace {

namespace fs = std::filesystem;
using sandforge::test::RunSandforge;
using sandforge::test::TempDir;

// Binary mode keeps line endings as stored, which matters because a search text may span a line
// break. A file that can't be opened reads as an empty string, so ReplaceOnce then reports the
// text as missing.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces the whole file. The temporary stream closes at the end of the statement, so the text is
// on disk before a program run reads it.
void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Replaces the one occurrence of `from` in the file; fails the test when it is not there once.
void ReplaceOnce(const fs::path& path, const std::string& from, const std::string& to) {
    std::string text = ReadText(path);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << path << " has no " << from;
    // Searching from `at + 1` also finds an overlapping second match. An ambiguous text would
    // leave it unclear which value the case breaks.
    ASSERT_EQ(text.find(from, at + 1), std::string::npos) << path << " has " << from << " more than once";
    text.replace(at, from.size(), to);
    WriteText(path, text);
}

// A level scene whose objects nest `depth` deep through "children".
std::string ChainScene(int depth) {
    // Each object opens two JSON levels, itself and its "children" array, on top of the two opened
    // here. Depth 2 gives {"objects": [{"name": "L", "children": [{"name": "L", "children":
    // []}]}]}.
    std::string text = R"({"objects": [)";
    for (int i = 0; i < depth; ++i) text += R"({"name": "L", "children": [)";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "]}";
}

struct BrokenContent {
    // Becomes the suffix of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    std::function<void(const fs::path& content)> breakIt;
    // Matched as a substring of the output, so a case pins only the part of the message it lists.
    const char* validatorSays;
    bool gameSaysItToo = true;  // false where the game handles the build list its own way
};

class ContentValidation : public ::testing::TestWithParam<BrokenContent> {};

// Each case breaks one thing of a copy of the shipped content. The validator refuses it and
// says where; the game itself, given the same content, refuses the scene with the same message
// and does not crash.
TEST_P(ContentValidation, RefusedByTheValidatorAndHarmlessToTheGame) {
    TempDir dir;
    const fs::path content = dir.path / "content";
    // The edits touch this copy alone, so the source tree stays intact and no case sees another's
    // damage.
    fs::copy(fs::path(SANDFORGE_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
    GetParam().breakIt(content);
    // An ASSERT inside ReplaceOnce returns only from that helper. Without this check the test
    // would go on with unbroken content and add misleading failures.
    if (HasFatalFailure()) return;

    const auto validate = RunSandforge({"--validate", "--content", content.string()});
    // Exactly 1, so a crash or any other exit code doesn't pass for a refusal.
    EXPECT_EQ(validate.exitCode, 1) << validate.output;
    EXPECT_NE(validate.output.find(GetParam().validatorSays), std::string::npos) << validate.output;

    const auto run = RunSandforge({"--headless", "--frames", "120", "--content", content.string(), "--save-dir",
                                   (dir.path / "save").string()});
    // Only a negative code counts as a crash here; the game may exit with any other code after
    // refusing the scene.
    EXPECT_GE(run.exitCode, 0) << "the game crashed:\n" << run.output;
    if (GetParam().gameSaysItToo) {
        EXPECT_NE(run.output.find(GetParam().validatorSays), std::string::npos) << run.output;
    }
    // Undefined behaviour reports can be printed without ending the process, so the exit code
    // alone wouldn't reveal them.
    EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("AddressSanitizer"), std::string::npos) << run.output;
}

// Relative to the content root: joined as `c / kLevel` it lands in the copy, whereas an absolute
// path would replace `c`.
const fs::path kLevel = "scenes/Level1.json";
const fs::path kSpiceDuration = "assets/level1/SpiceHarvesterADuration.json";

// Search texts keep the trailing comma where a bare number could also match the start of a longer
// one, as 100 does in 1000. The two nesting cases hit different limits: 100 objects make 2 + 2 *
// 100 = 202 JSON levels, under 256, so the object limit of 64 answers. With 20000, the first 127
// objects reach level 256 at column 13 + 127 * 27 = 3442, and the next brace, at column 3443, is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentValidation,
    ::testing::Values(
        BrokenContent{"TentOfAHundredThousandWorkers",
                      [](const fs::path& c) {
                          // The line break and six spaces tie the match to the array's first
                          // entry, hence the /0 in the message. Reformatting the JSON makes
                          // ReplaceOnce fail.
                          ReplaceOnce(c / "assets/level1/TentConfig.json", "\"WorkerAmount\": [\n      6,", "\"WorkerAmount\": [\n      100000,");
                      },
                      "TentConfig.json: /fields/WorkerAmount/0: expected a worker capacity 0..100"},
        BrokenContent{"CycleOfZeroSeconds",
                      [](const fs::path& c) { ReplaceOnce(c / kSpiceDuration, "\"Stat\": 5.0,", "\"Stat\": 0,"); },
                      "row 0 of the cycle time table: expected a duration above 0"},
        BrokenContent{"NegativeConstructionTime",
                      [](const fs::path& c) { ReplaceOnce(c / kLevel, "\"_constructionTime\": 3.0", "\"_constructionTime\": -3"); },
                      "_constructionTime: expected a duration 0..86400 s"},
        BrokenContent{"NegativePrice",
                      [](const fs::path& c) { ReplaceOnce(c / kLevel, "\"_purchasePrice\": 100,", "\"_purchasePrice\": -100,"); },
                      "_purchasePrice: expected a price of 0 or more"},
        BrokenContent{"NegativeDonationPrice",
                      [](const fs::path& c) {
                          // The lowest 32-bit integer still fits an int, so the sign check has to
                          // refuse it, not a number range check.
                          ReplaceOnce(c / kLevel, "\"_amountReducedFromSpice\": 1800", "\"_amountReducedFromSpice\": -2147483648");
                      },
                      "_amountReducedFromSpice: expected an amount of 0 or more"},
        BrokenContent{"NegativeStatPrice",
                      [](const fs::path& c) { ReplaceOnce(c / kSpiceDuration, "\"UpgradePrice\": 55", "\"UpgradePrice\": -55"); },
                      "/fields/StatConfigData/1/UpgradePrice: expected a price of 0 or more"},
        BrokenContent{"StatBeyondFloat",
                      [](const fs::path& c) { ReplaceOnce(c / kSpiceDuration, "\"Stat\": 4.65,", "\"Stat\": 1e300,"); },
                      "/fields/StatConfigData/1/Stat: number out of range"},
        BrokenContent{"NegativeStat",
                      [](const fs::path& c) { ReplaceOnce(c / kSpiceDuration, "\"Stat\": 4.65,", "\"Stat\": -4.65,"); },
                      "/fields/StatConfigData/1/Stat: expected a value of 0 or more"},
        BrokenContent{"TwoBuildingsOneSaveIndex",
                      [](const fs::path& c) { ReplaceOnce(c / kLevel, "\"_saveIndex\": 1,", "\"_saveIndex\": 0,"); },
                      "share the save index 0"},
        BrokenContent{"EmptyBuildList", [](const fs::path& c) { WriteText(c / "build.json", R"({"scenes": []})"); },
                      "expected the persistent scene and at least one level scene", false},
        BrokenContent{"PersistentOnlyBuildList",
                      [](const fs::path& c) { WriteText(c / "build.json", R"({"scenes": ["scenes/Persistent.json"]})"); },
                      "expected the persistent scene and at least one level scene", false},
        BrokenContent{"LevelSceneListedFirst",
                      [](const fs::path& c) {
                          // Both scenes are present and only their order is wrong. Unlike the two
                          // build list cases above, the game must print this message too.
                          WriteText(c / "build.json", R"({"scenes": ["scenes/Level1.json", "scenes/Persistent.json"]})");
                      },
                      "the first scene of the build must be the persistent scene"},
        BrokenContent{"MissingFont", [](const fs::path& c) { fs::remove(c / "fonts/DejaVuSans-Bold.ttf"); },
                      "no font file \"fonts/DejaVuSans-Bold.ttf\""},
        BrokenContent{"TwentyThousandDeepChildren", [](const fs::path& c) { WriteText(c / kLevel, ChainScene(20000)); },
                      "scenes/Level1.json: line 1, column 3443: nested deeper than 256 levels"},
        BrokenContent{"ObjectsDeeperThanTheHierarchyLimit", [](const fs::path& c) { WriteText(c / kLevel, ChainScene(100)); },
                      "objects nested deeper than 64 levels"},
        BrokenContent{"SyntaxError",
                      [](const fs::path& c) { WriteText(c / kLevel, "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}\n"); },
                      "scenes/Level1.json: line 3, column 18: syntax error"}),
    [](const ::testing::TestParamInfo<BrokenContent>& info) { return std::string(info.param.name); });

}  // namespace
