// The progress moved between devices through the command line: --export-save on one, then
// --import-save on another, whose next launch plays it; a bad file leaves the progress as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/GameRun.h"
#include "support/LevelWin.h"

namespace {

using nlohmann::json;
using sandforge::test::HarvesterRecord;
using sandforge::test::Play;
using sandforge::test::ReadJson;
using sandforge::test::RunSandforge;
using sandforge::test::TempDir;
using sandforge::test::WriteRichLevelOneSave;

// Reads the raw bytes, so that even a change of spacing in the save would be noticed.
std::string Text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SaveTransferRun, AnExportedSaveImportedElsewhereIsPlayedThere) {
    TempDir phone;
    WriteRichLevelOneSave(phone);
    Play(phone, "before", "2");
    const std::string file = (phone.path / "moved.json").string();
    const auto exported = RunSandforge({"--save-dir", (phone.path / "save").string(), "--export-save", file});
    // The import below needs this file, so a failed export ends the test here.
    ASSERT_EQ(exported.exitCode, 0) << exported.output;

    TempDir desktop;
    // The desktop is played once beforehand, so the import happens in a folder the game has
    // already used, not an untouched one.
    Play(desktop, "fresh", "1");
    const auto imported = RunSandforge({"--save-dir", (desktop.path / "save").string(), "--import-save", file});
    ASSERT_EQ(imported.exitCode, 0) << imported.output;
    const json store = ReadJson(desktop.path / "save" / "save.json");
    // The amount is compared with the phone's own save, not with a fixed number, because the phone
    // was played after its save was written.
    EXPECT_EQ(store["saveData"]["PlayerData"]["Spice"], ReadJson(phone.path / "save" / "save.json")["saveData"]["PlayerData"]["Spice"]);
    EXPECT_EQ(HarvesterRecord(store, 1)["WorkerCount"], 3);
    // The checks above only look at the file. This launch shows that the game really loads it.
    const json report = Play(desktop, "after", "2");
    EXPECT_EQ(report["level"], 1);
    // A lower bound is enough, since the amount may differ from the stored one once the level has
    // been running.
    EXPECT_GE(report["spice"].get<double>(), 20000.0);
}

TEST(SaveTransferRun, ABadFileIsRefusedAndTheProgressStays) {
    TempDir dir;
    WriteRichLevelOneSave(dir);
    // Taken once, before any import, so each later comparison also covers the cases that ran
    // earlier.
    const std::string before = Text(dir.path / "save" / "save.json");
    struct Case {
        const char* name;
        std::string contents;
        // A fragment the output must contain, which ties the refusal to the fault of this
        // particular file.
        const char* says;
    };
    // The first file is valid JSON with a string where the level number belongs, the second breaks
    // off inside a key, and the third is valid JSON with no saveData at all. The parser can only
    // catch the second, so the other two have to be refused by a look at the contents.
    for (const Case& c : {Case{"wrong-type.json", R"({"saveData": {"Level": "one"}})", "saveData"},
                          Case{"truncated.json", R"({"saveData": {"Level": 1, "Pla)", "parse error"},
                          Case{"other-game.json", R"({"coins": 5})", "saveData"}}) {
        const auto file = dir.path / c.name;
        std::ofstream(file) << c.contents;
        const auto result = RunSandforge({"--save-dir", (dir.path / "save").string(), "--import-save", file.string()});
        EXPECT_EQ(result.exitCode, 1) << c.name;
        EXPECT_NE(result.output.find("The current progress is kept"), std::string::npos) << result.output;
        EXPECT_NE(result.output.find(c.says), std::string::npos) << result.output;
        // The save must match byte for byte, so rewriting the same progress in another layout
        // would fail too.
        EXPECT_EQ(Text(dir.path / "save" / "save.json"), before) << c.name;
    }
    const auto both = RunSandforge({"--save-dir", (dir.path / "save").string(), "--import-save", "a.json",
                                    "--export-save", "b.json"});
    EXPECT_NE(both.exitCode, 0) << "one or the other, not both";
}

}  // namespace
