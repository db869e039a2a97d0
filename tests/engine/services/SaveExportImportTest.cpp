// Moving a save between devices: export writes the store's file elsewhere, import takes one back
// only when it passes every check a loaded save passes, and a refused file changes nothing.
#include "engine/services/SaveStore.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/services/Log.h"
#include "TempDirectory.h"

namespace {

using engine::LogCapture;
using engine::SaveSchema;
using engine::SaveStore;
using nlohmann::json;
using servicestest::ReadText;
using servicestest::TempDirectory;
using servicestest::WriteText;

// A schema shaped like the game's: a main record with a level, and a flag.
SaveSchema TestSchema() {
    // Each entry in keys is a check that returns nothing to accept a value, or the reason for
    // refusing it.
    SaveSchema schema;
    schema.keys["saveData"] = [](const json& v) -> std::optional<std::string> {
        // The order of the tests matters: looking up a missing key in a const json is undefined,
        // and the comparison with 1 means something only once Level is known to be an integer.
        if (v.is_object() && v.contains("Level") && v["Level"].is_number_integer() && v["Level"] >= 1) return std::nullopt;
        return "expected a record with a Level of 1 or more";
    };
    schema.keys["IsInTutorial"] = [](const json& v) -> std::optional<std::string> {
        if (v.is_boolean()) return std::nullopt;
        return "expected true or false";
    };
    // A file without this key is refused even if the rest of it passes, and a store without it has
    // nothing to export.
    schema.required = "saveData";
    return schema;
}

// Gives each test a folder with a saved game in "save". The tests open their own store on it and
// put other devices and exchanged files beside it.
class SaveExportImport : public ::testing::Test {
protected:
    // The progress on this device: level 3, past the tutorial.
    void SetUp() override {
        // Local to SetUp, so it is gone before a test opens the same folder and the test starts
        // from what is on disk.
        SaveStore store(_dir / "save", TestSchema());
        ASSERT_TRUE(store.SaveJson("saveData", json{{"Level", 3}}));
        ASSERT_TRUE(store.SaveJson("IsInTutorial", false));
        _before = ReadText(_dir / "save" / "save.json");
    }

    TempDirectory _dir;
    // The exact text of save.json after SetUp. Comparing with it shows that a refused import did
    // not even rewrite the file.
    std::string _before;
};

TEST_F(SaveExportImport, AnExportImportedOnAnotherDeviceGivesTheSameProgress) {
    SaveStore here(_dir / "save", TestSchema());
    std::string error;
    ASSERT_TRUE(here.ExportTo(_dir / "moved.json", error)) << error;

    SaveStore there(_dir / "other", TestSchema());
    // The other device has progress of its own, so the import must replace a record and not just
    // fill an empty store.
    ASSERT_TRUE(there.SaveJson("saveData", json{{"Level", 1}}));
    ASSERT_TRUE(there.ImportFrom(_dir / "moved.json", error)) << error;
    EXPECT_EQ(there.LoadJson("saveData"), (json{{"Level", 3}}));
    // The default is true, so false can only have come from the imported file.
    EXPECT_EQ(there.Load("IsInTutorial", true), false);
    // Written through, so the next start reads it.
    SaveStore reopened(_dir / "other", TestSchema());
    EXPECT_EQ(reopened.LoadJson("saveData"), (json{{"Level", 3}}));
}

TEST_F(SaveExportImport, ExportingOverAnEarlierExportKeepsItAsTheBackup) {
    // Level 2 tells this earlier export apart from the level 3 saved in SetUp: after the export, 3
    // is in moved.json and 2 in its backup.
    WriteText(_dir / "moved.json", "{\"saveData\": {\"Level\": 2}}\n");
    SaveStore here(_dir / "save", TestSchema());
    std::string error;
    ASSERT_TRUE(here.ExportTo(_dir / "moved.json", error)) << error;
    EXPECT_EQ(json::parse(ReadText(_dir / "moved.json"))["saveData"]["Level"], 3);
    EXPECT_EQ(json::parse(ReadText(_dir / "moved.json.bak"))["saveData"]["Level"], 2);
}

TEST_F(SaveExportImport, AStoreWithoutAGameHasNothingToExport) {
    SaveStore empty(_dir / "empty", TestSchema());
    std::string error;
    // The refusal comes before the target is touched, so no empty or partial moved.json is left
    // behind.
    EXPECT_FALSE(empty.ExportTo(_dir / "moved.json", error));
    EXPECT_NE(error.find("no saved game"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(_dir / "moved.json"));
}

TEST_F(SaveExportImport, KeysTheGameDoesNotUseAreDroppedOnImport) {
    // "Cheat" has no check in the schema. Such a key is left out of the result, while a known key
    // with a bad value gets the whole file refused.
    WriteText(_dir / "in.json", R"({"saveData": {"Level": 5}, "Cheat": 999999})");
    SaveStore store(_dir / "save", TestSchema());
    LogCapture log;
    std::string error;
    ASSERT_TRUE(store.ImportFrom(_dir / "in.json", error)) << error;
    EXPECT_EQ(store.LoadJson("saveData"), (json{{"Level", 5}}));
    EXPECT_FALSE(store.KeyExists("Cheat"));
    // The whole store is replaced: a key the import lacks is not carried over.
    EXPECT_FALSE(store.KeyExists("IsInTutorial"));
    EXPECT_FALSE(json::parse(ReadText(_dir / "save" / "save.json")).contains("Cheat"));
}

// One input that import must refuse. The function puts it at file and may place helpers in dir, as
// the symbolic link case does with its target.
struct BadImport {
    const char* name;
    std::function<void(const std::filesystem::path& file, const std::filesystem::path& dir)> make;
    const char* reason;  // part of the error
};

// Takes SetUp from the fixture, so every bad input meets a fresh store at level 3.
class SaveImportRefused : public SaveExportImport, public ::testing::WithParamInterface<BadImport> {};

TEST_P(SaveImportRefused, WithAReasonAndTheProgressUntouched) {
    const std::filesystem::path file = _dir / "in.json";
    GetParam().make(file, _dir.Path());
    SaveStore store(_dir / "save", TestSchema());
    std::string error;
    EXPECT_FALSE(store.ImportFrom(file, error));
    EXPECT_FALSE(error.empty());
    // Only a fragment is compared, which leaves the wording around it free to change.
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
    // Memory and disk are checked separately, since an import could fail after changing just one
    // of them.
    EXPECT_EQ(store.LoadJson("saveData"), (json{{"Level", 3}}));
    EXPECT_EQ(ReadText(_dir / "save" / "save.json"), _before);
    EXPECT_FALSE(std::filesystem::exists(_dir / "save" / "save.json.unreadable-1")) << "the import is not the store's file";
}

const auto text = [](std::string contents) {
    // Captured by value because the returned function runs long after the parameter is gone.
    return [contents](const std::filesystem::path& file, const std::filesystem::path&) { WriteText(file, contents); };
};

// The names become part of the test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, SaveImportRefused,
    ::testing::Values(
        BadImport{"Missing", [](const std::filesystem::path&, const std::filesystem::path&) {}, "no such file"},
        BadImport{"Truncated", text(R"({"saveData": {"Level": 4)"), "parse error"},
        BadImport{"NotJson", text("level=4"), "parse error"},
        BadImport{"AnArray", text(R"([{"saveData": {"Level": 4}}])"), "expected a JSON object"},
        BadImport{"AKeyNamedTwice", text(R"({"saveData": {"Level": 4}, "saveData": {"Level": 9}})"), "appears twice"},
        BadImport{"ARecordTheSchemaRefuses", text(R"({"saveData": {"Level": "four"}})"), "saveData"},
        BadImport{"AFlagOfTheWrongType", text(R"({"saveData": {"Level": 4}, "IsInTutorial": "no"})"), "IsInTutorial"},
        BadImport{"NoMainRecord", text(R"({"IsInTutorial": true})"), "saveData"},
        BadImport{"Empty", text(""), "parse error"},
        BadImport{"Huge",
                  [](const std::filesystem::path& file, const std::filesystem::path&) {
                      // The padding alone is maxBytes long, so the text around it takes the file
                      // over the limit while it stays valid JSON.
                      WriteText(file, R"({"saveData": {"Level": 4, "Pad": ")" +
                                          std::string(SaveStore::Limits.maxBytes, 'x') + "\"}}");
                  },
                  "more than"},
        BadImport{"DeeplyNested",
                  [](const std::filesystem::path& file, const std::filesystem::path&) {
                      // The brackets are balanced, so this is valid JSON and only the depth limit
                      // can refuse it: 100 arrays inside two objects.
                      WriteText(file, R"({"saveData": {"Level": 4, "Deep": )" + std::string(100, '[') +
                                          std::string(100, ']') + "}}");
                  },
                  "nested deeper"},
        BadImport{"ASymlinkToAGoodFile",
                  [](const std::filesystem::path& file, const std::filesystem::path& dir) {
                      // The target would pass as a save, so the refusal can only be due to the
                      // link itself.
                      WriteText(dir / "good.json", R"({"saveData": {"Level": 4}})");
                      std::filesystem::create_symlink(dir / "good.json", file);
                  },
                  "symbolic link"},
        BadImport{"ADirectory",
                  [](const std::filesystem::path& file, const std::filesystem::path&) {
                      std::filesystem::create_directory(file);
                  },
                  "not a regular file"}),
    [](const ::testing::TestParamInfo<BadImport>& info) { return std::string(info.param.name); });

}  // namespace
