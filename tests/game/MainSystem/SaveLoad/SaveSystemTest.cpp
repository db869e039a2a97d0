/*
 * Exercises saving and loading against real files on disk: defaults, round trips, deletion,
 * damaged files, values out of range and refused writes. Tests write save.json directly or through
 * SaveSystem, then compare the loaded record, the raw file and the captured log. Reopening the
 * save directory makes the store read its files again. A LogCapture is created just before the
 * actions it watches, so that counts of warnings leave out the setup.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "MainSystem/SaveLoad/SaveData.h"
#include "MainSystem/SaveLoad/SaveSystem.h"
#include "engine/services/Log.h"
#include "engine/services/SaveStore.h"
#include "game/App/AppFixture.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using nlohmann::json;
using sandforge::test::AppFixture;

// A persistent scene whose GameManager holds a default balances asset of 200 Spice and 7 Metal.
class SaveSystemTest : public AppFixture {
protected:
    // Neither default is zero, so a record filled from the balances asset cannot pass for an empty
    // one. Launching is left to the tests, as the last one works without it.
    void SetUp() override {
        sandforge::test::PersistentSceneOptions options;
        options.defaultSpice = 200;
        options.defaultMetal = 7;
        WriteBuild(1, options);
    }
    // Reads the file itself instead of asking the store, so the checks see what is on disk. With
    // exceptions turned off, bad JSON gives a discarded value instead of a throw.
    [[nodiscard]] json SaveFile() const {
        std::ifstream in(_root / "save" / "save.json");
        return json::parse(in, nullptr, false);
    }
    [[nodiscard]] std::vector<std::filesystem::path> UnreadableCopies() const {
        std::vector<std::filesystem::path> out;
        for (const auto& entry : std::filesystem::directory_iterator(_root / "save")) {
            if (entry.path().filename().string().find("unreadable") != std::string::npos) out.push_back(entry.path());
        }
        return out;
    }
};

TEST_F(SaveSystemTest, EmptyStoreLoadsLevelOneWithTheDefaultBalancesAndNoMaps) {
    Launch();
    const SaveData loaded = SaveSystem::Load();
    EXPECT_EQ(loaded.Level, 1);
    EXPECT_EQ(loaded.PlayerData.Spice, 200);
    EXPECT_EQ(loaded.PlayerData.Metal, 7);
    EXPECT_EQ(loaded.PlayerData.ArmoryDonationProgress, 0);
    EXPECT_FALSE(loaded.PlayerData.WorkstationLevels.has_value());
    EXPECT_FALSE(loaded.PlayerData.HarvesterStatData.has_value());
    EXPECT_FALSE(loaded.PlayerData.TentStatData.has_value());
    EXPECT_FALSE(_engine.Save().KeyExists("saveData")) << "loading writes nothing";
}

TEST_F(SaveSystemTest, RecordRoundTripsUnderItsMemberNamesAndAbsentMapsStayAbsent) {
    Launch();
    PlayerData player;
    player.Spice = 1234;
    player.Metal = 45;
    player.ArmoryDonationProgress = 300;
    player.WorkstationLevels = std::map<int, int>{{0, 3}, {4, 1}};
    player.HarvesterStatData = std::map<int, HarvesterData>{{4, {2, 7, 9}}};
    LogCapture log;
    SaveSystem::Save(SaveData(5, player));
    EXPECT_TRUE(log.Contains(LogLevel::Info, {"Save data saved to file."}));

    const json file = SaveFile();
    ASSERT_TRUE(file.contains("saveData"));
    const json& record = file["saveData"];
    EXPECT_EQ(record["Level"], 5);
    const json& stored = record["PlayerData"];
    EXPECT_EQ(stored["Spice"], 1234);
    EXPECT_EQ(stored["Metal"], 45);
    EXPECT_EQ(stored["ArmoryDonationProgress"], 300);
    // Maps with integer keys are stored as lists of key and value pairs, since JSON object keys
    // must be strings. The three different numbers 2, 7 and 9 would expose a swapped field.
    EXPECT_EQ(stored["HarvesterStatData"], json::parse(R"([[4, {"WorkerCount": 2, "OutputStatLevel": 7, "DurationStatLevel": 9}]])"));
    EXPECT_FALSE(stored.contains("TentStatData")) << "an absent map is left out, not written empty";

    const SaveData loaded = SaveSystem::Load();
    // Whole-record equality also covers WorkstationLevels, which the raw checks above pass over.
    EXPECT_EQ(loaded, SaveData(5, player));
    EXPECT_FALSE(loaded.PlayerData.TentStatData.has_value());

    // An empty map is not an absent one.
    player.TentStatData = std::map<int, int>{};
    SaveSystem::Save(SaveData(5, player));
    EXPECT_EQ(SaveFile()["saveData"]["PlayerData"]["TentStatData"], json::array());
    EXPECT_TRUE(SaveSystem::Load().PlayerData.TentStatData.has_value());
}

TEST_F(SaveSystemTest, DeleteSaveFileDropsTheRecordAndRevealKeysButKeepsTutorialAndHaptics) {
    Launch();
    auto& store = _engine.Save();
    SaveSystem::Save(SaveData(4, SaveSystem::CreateDefaultPlayerData()));
    // The values are chosen against the fallbacks used below. Reveal keys are stored true and read
    // with fallback false, so false means deleted; the tutorial and haptic keys are stored false
    // and read with fallback true, so false means they are still there.
    ASSERT_TRUE(store.Save("IsInTutorial", false));
    ASSERT_TRUE(store.Save("HapticState", false));
    ASSERT_TRUE(store.Save("HasOpenedTent", true));
    ASSERT_TRUE(store.Save("HasOpenedSpice", true));

    LogCapture log;
    SaveSystem::DeleteSaveFile();
    EXPECT_TRUE(log.Contains(LogLevel::Info, {"Save file deleted"}));
    EXPECT_EQ(SaveSystem::Load().Level, 1);
    EXPECT_FALSE(store.Load("HasOpenedTent", false));
    EXPECT_FALSE(store.Load("HasOpenedSpice", false));
    EXPECT_FALSE(store.Load("IsInTutorial", true));
    EXPECT_FALSE(store.Load("HapticState", true));
}

// A good store as the game writes it: level 4, 321 Spice, one harvester.
const char* const kGoodStore = R"({"HasOpenedTent": true, "saveData": {"Level": 4, "PlayerData": {"Spice": 321,
    "Metal": 9, "ArmoryDonationProgress": 0, "WorkstationLevels": [[0, 1], [1, 2]],
    "HarvesterStatData": [[1, {"WorkerCount": 2, "OutputStatLevel": 3, "DurationStatLevel": 1}]]}}})";

// A store whose record is `player` (the members of PlayerData).
std::string StoreWithPlayer(const std::string& player) {
    // Takes the members without their braces, so a row can leave one out, repeat it or break its
    // value.
    return R"({"saveData": {"Level": 3, "PlayerData": {)" + player + "}}}";
}

std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

struct HostileCase {
    const char* label;
    // Not a C string, because one row starts with a zero byte, which would end it at once.
    std::string contents;
};

std::vector<HostileCase> HostileStores() {
    // Leaves out Spice, so a row can add its own broken one and the "no Spice" row can use this as
    // it is. Two rows aim at the limits of an int: 2147483648 is one above the 32-bit maximum, and
    // 4294967796 cut to 32 bits would come back as a believable level of 500.
    const std::string base = R"("Metal": 1, "ArmoryDonationProgress": 0)";
    return {
        {"truncated", R"({"saveData": {"Level": 7, "PlayerData": {"Spi)"},
        {"junk", std::string("\x00\xff\x13 save \xc3\x28", 12)},
        {"empty file", ""},
        {"empty object", "{}"},
        {"not an object", "[1, 2, 3]"},
        {"record of the wrong type", R"({"saveData": "level 9"})"},
        {"no player record", R"({"saveData": {"Level": 3}})"},
        {"no Spice", StoreWithPlayer(base)},
        {"level as text", R"({"saveData": {"Level": "three", "PlayerData": {"Spice": 1, )" + base + "}}}"},
        {"Spice a fraction", StoreWithPlayer(R"("Spice": 12.5, )" + base)},
        {"Spice 2^31", StoreWithPlayer(R"("Spice": 2147483648, )" + base)},
        {"Spice 1e300", StoreWithPlayer(R"("Spice": 1e300, )" + base)},
        {"Spice of 20 digits", StoreWithPlayer(R"("Spice": 12345678901234567890, )" + base)},
        {"building level 2^32 + 500", StoreWithPlayer(R"("Spice": 1, )" + base + R"(, "WorkstationLevels": [[0, 4294967796]])")},
        {"map of the wrong shape", StoreWithPlayer(R"("Spice": 1, )" + base + R"(, "WorkstationLevels": {"0": "high"})")},
        {"harvester without workers", StoreWithPlayer(R"("Spice": 1, )" + base +
                                                      R"(, "HarvesterStatData": [[1, {"OutputStatLevel": 3, "DurationStatLevel": 1}]])")},
        {"duplicate member", StoreWithPlayer(R"("Spice": 1, "Spice": 900000, )" + base)},
        {"duplicate store key", R"({"saveData": {"Level": 1}, "saveData": {"Level": 2}})"},
        {"duplicate save index", StoreWithPlayer(R"("Spice": 1, )" + base + R"(, "TentStatData": [[2, 1], [2, 5]])")},
        {"tutorial flag of the wrong type", R"({"IsInTutorial": 5})"},
        {"deep nesting", R"({"saveData": )" + Nested(100000) + "}"},
        {"huge string", R"({"Notes": ")" + std::string(100000, 'x') + R"("})"},
        {"huge file", R"({"Notes": [)" + std::string(2000000, ' ') + "]}"},
        {"invalid UTF-8 in a string", std::string(R"({"Name": "\xff\xfe"})")},
    };
}

// Every hostile store: the game starts on the backup's record, the bad file is kept aside byte
// for byte, one warning tells it, and the next save leaves the backup as it was.
TEST_F(SaveSystemTest, HostileStoreIsSetAsideAndTheBackupLoadsAndSurvivesTheNextSave) {
    Launch();
    const auto dir = _root / "save";
    for (const HostileCase& hostile : HostileStores()) {
        SCOPED_TRACE(hostile.label);
        // Clearing the directory for each row restarts the numbering of set-aside files, which is
        // why the name checked below ends in 1 every time.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // Binary mode keeps the bytes as given. The temporary stream closes at the end of the
        // statement, so the file is complete before the store opens it.
        std::ofstream(dir / "save.json", std::ios::binary) << hostile.contents;
        std::ofstream(dir / "save.json.bak", std::ios::binary) << kGoodStore;

        LogCapture log;
        _engine.OpenSaveDirectory(dir);
        EXPECT_EQ(_engine.Save().Outcome(), engine::ReadOutcome::FromBackup);
        const SaveData loaded = SaveSystem::Load();
        // Level 4 and 321 Spice appear in none of the hostile stores, so finding them proves that
        // the backup was read.
        EXPECT_EQ(loaded.Level, 4);
        EXPECT_EQ(loaded.PlayerData.Spice, 321);
        EXPECT_EQ(loaded.PlayerData.HarvesterStatData, (std::map<int, HarvesterData>{{1, {2, 3, 1}}}));
        EXPECT_TRUE(_engine.Save().Load("HasOpenedTent", false));
        EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, {"save.json", "set aside", "save.json.unreadable-1", "backup"}));
        std::ifstream aside(dir / "save.json.unreadable-1", std::ios::binary);
        // Compared with == inside EXPECT_TRUE so that a mismatch does not print both contents,
        // which run to two million characters in the largest row.
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(aside), {}) == hostile.contents) << "kept byte for byte";

        // The damaged file is already set aside, so this save has to produce a new save.json with
        // level 4 while the backup keeps its bytes.
        SaveSystem::Save(loaded);
        std::ifstream backup(dir / "save.json.bak", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(backup), {}), kGoodStore) << "the backup is never written over";
        EXPECT_EQ(SaveFile()["saveData"]["Level"], 4);
    }
}

TEST_F(SaveSystemTest, HostileStoreWithoutABackupStartsFreshAndSaysSo) {
    Launch();
    const auto dir = _root / "save";
    for (const HostileCase& hostile : HostileStores()) {
        if (hostile.contents == "{}") continue;  // a store emptied by deletes: nothing to recover
        SCOPED_TRACE(hostile.label);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "save.json", std::ios::binary) << hostile.contents;

        LogCapture log;
        _engine.OpenSaveDirectory(dir);
        // Without a backup the outcome is Lost and loading falls back to the default record at
        // level 1, but the damaged file is still kept aside.
        EXPECT_EQ(_engine.Save().Outcome(), engine::ReadOutcome::Lost);
        EXPECT_EQ(SaveSystem::Load(), SaveData(1, SaveSystem::CreateDefaultPlayerData()));
        EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, {"save.json.unreadable-1", "no backup"}));
        EXPECT_TRUE(std::filesystem::exists(dir / "save.json.unreadable-1"));
    }
}

// Values below a field's range are raised to it, the record is kept, and one warning names them.
TEST_F(SaveSystemTest, ValuesBelowTheirRangeAreRaisedWithOneWarning) {
    Launch();
    const auto dir = _root / "save";
    // Four numbers are negative: Spice -5, progress -1, a building level of -3 and a worker count
    // of -2. Each becomes 0, while valid neighbours such as output 4 and duration 2 are kept.
    std::ofstream(dir / "save.json") << R"({"saveData": {"Level": 2, "PlayerData": {"Spice": -5, "Metal": 7,
        "ArmoryDonationProgress": -1, "WorkstationLevels": [[0, -3]],
        "HarvesterStatData": [[1, {"WorkerCount": -2, "OutputStatLevel": 4, "DurationStatLevel": 2}]]}}})";
    LogCapture log;
    _engine.OpenSaveDirectory(dir);
    const SaveData loaded = SaveSystem::Load();
    EXPECT_EQ(loaded.Level, 2);
    EXPECT_EQ(loaded.PlayerData.Spice, 0);
    EXPECT_EQ(loaded.PlayerData.Metal, 7);
    EXPECT_EQ(loaded.PlayerData.ArmoryDonationProgress, 0);
    EXPECT_EQ(loaded.PlayerData.WorkstationLevels, (std::map<int, int>{{0, 0}}));
    EXPECT_EQ(loaded.PlayerData.HarvesterStatData, (std::map<int, HarvesterData>{{1, {0, 4, 2}}}));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    // The [0] in the message is the position in the stored list, not the harvester's key, which is
    // 1.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, {"PlayerData.Spice -5 raised to 0", "PlayerData.HarvesterStatData[0].WorkerCount -2"}));
    EXPECT_FALSE(std::filesystem::exists(dir / "save.json.unreadable-1"));
}

// The record the store refuses is refused before it is written, so a good file stays good.
TEST_F(SaveSystemTest, StoreRefusesToWriteWhatItWouldNotRead) {
    Launch();
    SaveSystem::Save(SaveData(2, SaveSystem::CreateDefaultPlayerData()));
    LogCapture log;
    // Three refusals with one logged error apiece: a record without PlayerData, a key the store
    // does not know, and text where a flag belongs. Level 3 from the first must not reach the
    // file, which stays at 2.
    EXPECT_FALSE(_engine.Save().SaveJson("saveData", json::parse(R"({"Level": 3})")));
    EXPECT_FALSE(_engine.Save().SaveJson("Cheater", true)) << "only the game's keys";
    EXPECT_FALSE(_engine.Save().SaveJson("HasOpenedTent", "yes"));
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);
    EXPECT_EQ(SaveFile()["saveData"]["Level"], 2);
}

// A deleted record stays deleted across a restart: the backup forgets it too.
TEST_F(SaveSystemTest, DeletedRecordDoesNotComeBackFromTheBackup) {
    Launch();
    SaveSystem::Save(SaveData(6, SaveSystem::CreateDefaultPlayerData()));
    // The second save gives the store an earlier record that a backup could hold. If either one
    // came back, the load would show 6 or 7 instead of 1.
    SaveSystem::Save(SaveData(7, SaveSystem::CreateDefaultPlayerData()));
    SaveSystem::DeleteSaveFile();
    LogCapture log;
    _engine.OpenSaveDirectory(_root / "save");
    EXPECT_EQ(SaveSystem::Load().Level, 1);
    // The deleted record counts as absent, not as damaged, so nothing is reported.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST_F(SaveSystemTest, PlayerRecordWithoutABalancesAssetStartsAtZeroAndSaysSo) {
    LogCapture log;
    // With no asset the balances start at zero and an error names StatsCache, but the progress of
    // 5 passed beside it is still taken over.
    const PlayerData player(nullptr, 5, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(player.Spice, 0);
    EXPECT_EQ(player.Metal, 0);
    EXPECT_EQ(player.ArmoryDonationProgress, 5);
    EXPECT_TRUE(log.Contains(LogLevel::Error, {"StatsCache"}));
}

}  // namespace
