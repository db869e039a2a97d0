/*
 * Runs the authoring tool on JSON asset files in the fixture's content folder and inspects the
 * files it leaves behind. One table covers accepted files, where a single field may change and the
 * rest of the document must keep its content and order; the other covers refused files, which must
 * stay as they were and be named in the message. Each case writes its input, calls the tool with
 * an operation and a count, and reads the file again from disk.
 */
#include "Game/Scriptables/ScriptableAuthoring.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/EngineFixture.h"

namespace {

using DefaultNamespace::Game::Scriptables::AuthoringOperation;
using DefaultNamespace::Game::Scriptables::ScriptableAuthoring;
using OrderedJson = nlohmann::ordered_json;

class ScriptableAuthoringTest : public sandforge::test::EngineFixture {
protected:
    // Reads the file as it is on disk, without parsing, so callers can compare exact text. A file
    // that cannot be opened gives an empty string.
    std::string ReadBack(const std::string& relative) {
        std::ifstream in(_root / relative);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// The single row has a Stat of 0.1, which has no exact binary form: a value passed through a float
// and widened on writing would no longer compare equal to 0.1.
constexpr const char* kStatFile = R"({
  "type": "DefaultNamespace.Game.Scriptables.Stat",
  "note": "harvest output",
  "fields": {
    "Level": 4,
    "BaseCost": 100,
    "exponent": 1.5,
    "StatBaseCost": 5,
    "StatExponent": 0.5,
    "StatConfigData": [{"Stat": 0.1, "UpgradePrice": 9}]
  }
})";

TEST_F(ScriptableAuthoringTest, RewritesOnlyTheFieldTheOperationChanges) {
    const struct {
        const char* name;
        const char* file;
        AuthoringOperation operation;
        int count;
        const char* expectedFields;  // the whole "fields" object, in file order
    } cases[] = {
        {"stat prices", kStatFile, AuthoringOperation::UpgradePrice, 4,
         R"({"Level": 4, "BaseCost": 100, "exponent": 1.5, "StatBaseCost": 5, "StatExponent": 0.5,
             "StatConfigData": [{"Stat": 0.1, "UpgradePrice": 100}, {"Stat": 0.0, "UpgradePrice": 150},
                                {"Stat": 0.0, "UpgradePrice": 225}, {"Stat": 0.0, "UpgradePrice": 338}]})"},
        {"stat values", kStatFile, AuthoringOperation::SetStat, 3,
         R"({"Level": 4, "BaseCost": 100, "exponent": 1.5, "StatBaseCost": 5, "StatExponent": 0.5,
             "StatConfigData": [{"Stat": 5.0, "UpgradePrice": 9}, {"Stat": 2.0, "UpgradePrice": 0},
                                {"Stat": 1.0, "UpgradePrice": 0}]})"},
        {"stat level", kStatFile, AuthoringOperation::ResetLevel, 0,
         R"({"Level": 1, "BaseCost": 100, "exponent": 1.5, "StatBaseCost": 5, "StatExponent": 0.5,
             "StatConfigData": [{"Stat": 0.1, "UpgradePrice": 9}]})"},
        {"main base prices with the constructed growth",
         R"({"type": "DefaultNamespace.Game.Scriptables.MainBaseScriptable", "fields": {"MaxLevel": 5, "BaseCost": 1000}})",
         AuthoringOperation::UpgradePrice, 3,
         R"({"MaxLevel": 5, "BaseCost": 1000, "UpgradeCostList": [{"Price": 1000}, {"Price": 1500}, {"Price": 2250}]})"},
        {"a file without fields",
         R"({"type": "DefaultNamespace.Game.Scriptables.Stat"})", AuthoringOperation::ResetLevel, 0,
         R"({"Level": 1})"},
    };
    for (const auto& c : cases) {
        WriteContent("assets/Asset.json", c.file);
        const auto result = ScriptableAuthoring::Run(_root / "assets/Asset.json", c.operation, c.count);
        ASSERT_TRUE(result.ok) << c.name << ": " << result.message;
        const std::string text = ReadBack("assets/Asset.json");
        // Parsing without exceptions turns broken output into a discarded value, so the next check
        // can report the case and the text.
        const OrderedJson written = OrderedJson::parse(text, nullptr, false);
        ASSERT_FALSE(written.is_discarded()) << c.name << ": " << text;
        // Ordered comparison: a field that moved, changed spelling or vanished shows here.
        EXPECT_EQ(written["fields"], OrderedJson::parse(c.expectedFields)) << c.name << ": " << text;
        const OrderedJson original = OrderedJson::parse(c.file);
        EXPECT_EQ(written["type"], original["type"]) << c.name;
        // Only the stat file carries a note outside its fields; the tool must neither drop it nor
        // add one elsewhere.
        EXPECT_EQ(written.contains("note"), original.contains("note")) << c.name;
        // A finished run must leave no temporary file beside the asset.
        EXPECT_FALSE(std::filesystem::exists(_root / "assets/Asset.json.tmp")) << c.name;
    }
    // What the tool wrote loads in the game as written.
    WriteContent("assets/Asset.json", kStatFile);
    ASSERT_TRUE(ScriptableAuthoring::Run(_root / "assets/Asset.json", AuthoringOperation::UpgradePrice, 2).ok);
    std::string error;
    EXPECT_NE(_engine.Assets().Load("assets/Asset.json", &error), nullptr) << error;
}

// Each refusal has to say where the trouble is: the expected fragments include paths into the
// document, such as row 0 of StatConfigData for a Stat given as text.
TEST_F(ScriptableAuthoringTest, RefusesWrongFilesAndLeavesThemUntouched) {
    const struct {
        const char* name;
        const char* file;  // null: no file at all
        AuthoringOperation operation;
        const char* fragment;
    } cases[] = {
        {"no file", nullptr, AuthoringOperation::UpgradePrice, "cannot open the file"},
        {"not JSON", "{\"type\": ", AuthoringOperation::UpgradePrice, "not valid JSON"},
        {"not a data asset", R"({"object": {"name": "Tent"}})", AuthoringOperation::UpgradePrice, "expected a data asset"},
        {"another asset type",
         R"({"type": "DefaultNamespace.Game.Scriptables.BuildingConfig", "fields": {"MaxLevel": 3}})",
         AuthoringOperation::UpgradePrice, "/type: UpgradePrice does not apply to \"DefaultNamespace.Game.Scriptables.BuildingConfig\""},
        {"a stat operation on the main base",
         R"({"type": "DefaultNamespace.Game.Scriptables.MainBaseScriptable", "fields": {}})", AuthoringOperation::SetStat,
         "SetStat does not apply"},
        {"an unknown type", R"({"type": "Nonsense", "fields": {}})", AuthoringOperation::ResetLevel,
         "does not apply to \"Nonsense\""},
        {"a misspelt field", R"({"type": "DefaultNamespace.Game.Scriptables.Stat", "fields": {"Levle": 2}})",
         AuthoringOperation::ResetLevel, "/fields/Levle"},
        {"a value of the wrong kind",
         R"({"type": "DefaultNamespace.Game.Scriptables.Stat", "fields": {"StatConfigData": [{"Stat": "fast"}]}})",
         AuthoringOperation::SetStat, "/fields/StatConfigData/0/Stat: expected a number"},
    };
    for (const auto& c : cases) {
        const auto path = _root / "assets/Wrong.json";
        // All cases share one path, so the file of the case before is removed first; otherwise the
        // case without a file would find one.
        std::filesystem::remove(path);
        if (c.file) {
            WriteContent("assets/Wrong.json", c.file);
        }
        const auto result = ScriptableAuthoring::Run(path, c.operation, 3);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_NE(result.message.find(c.fragment), std::string::npos) << c.name << ": " << result.message;
        EXPECT_NE(result.message.find("Wrong.json"), std::string::npos) << c.name << ": " << result.message;
        if (c.file) {
            // The comparison is of raw text, so even a rewrite that only changed the spacing would
            // fail.
            EXPECT_EQ(ReadBack("assets/Wrong.json"), c.file) << c.name;
        } else {
            // A refused run must not create the file it failed to open.
            EXPECT_FALSE(std::filesystem::exists(path)) << c.name;
        }
    }
}

}  // namespace
