/*
 * Saves values through SaveStore into a temporary folder and looks at them from three sides: the
 * live store, another store opened on the same folder, and the raw JSON files. The record types
 * supply a nested value with optional int-keyed maps for the conversion tests, while the recovery
 * tests mostly use a plain Level number. Damage is done between two openings, because a store
 * reads and recovers its file when it opens. Failed writes are brought about with a write hook, a
 * directory at the temporary name, or a value JSON cannot hold.
 */
#include "engine/services/SaveStore.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/services/JsonOptional.h"
#include "engine/services/Log.h"
#include "TempDirectory.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::SaveStore;
using engine::WriteStep;
using nlohmann::json;
using servicestest::ReadText;
using servicestest::TempDirectory;
using servicestest::WriteText;

// Records shaped like the game's progress record, with the member names as they are stored.
struct HarvesterRecord {
    int WorkerCount = 0;
    int OutputStatLevel = 0;
    int DurationStatLevel = 0;
    bool operator==(const HarvesterRecord&) const = default;
};

// A map here can be absent, empty or filled, and the comparison tells an absent one from an empty
// one. The conversions below must keep that difference.
struct PlayerRecord {
    int Spice = 0;
    int Metal = 0;
    int ArmoryDonationProgress = 0;
    std::optional<std::map<int, int>> WorkstationLevels;
    std::optional<std::map<int, HarvesterRecord>> HarvesterStatData;
    std::optional<std::map<int, int>> TentStatData;
    bool operator==(const PlayerRecord&) const = default;
};

struct ProgressRecord {
    int Level = 1;
    PlayerRecord PlayerData;
    bool operator==(const ProgressRecord&) const = default;
};

// The JSON library finds these conversions by argument-dependent lookup, so they must stay in the
// same namespace as the records.
void to_json(json& j, const HarvesterRecord& h) {
    j = {{"WorkerCount", h.WorkerCount}, {"OutputStatLevel", h.OutputStatLevel},
         {"DurationStatLevel", h.DurationStatLevel}};
}
void from_json(const json& j, HarvesterRecord& h) {
    // at() throws on a missing key and get_to() on a wrong type. Members are filled one after the
    // other, so a throw can leave the record half read and the caller must discard it.
    j.at("WorkerCount").get_to(h.WorkerCount);
    j.at("OutputStatLevel").get_to(h.OutputStatLevel);
    j.at("DurationStatLevel").get_to(h.DurationStatLevel);
}
void to_json(json& j, const PlayerRecord& p) {
    j = {{"Spice", p.Spice}, {"Metal", p.Metal}, {"ArmoryDonationProgress", p.ArmoryDonationProgress}};
    // The optional maps are added after the assignment above, which replaces the whole object and
    // would wipe out anything written earlier. An absent map leaves no key.
    engine::WriteOptional(j, "WorkstationLevels", p.WorkstationLevels);
    engine::WriteOptional(j, "HarvesterStatData", p.HarvesterStatData);
    engine::WriteOptional(j, "TentStatData", p.TentStatData);
}
void from_json(const json& j, PlayerRecord& p) {
    j.at("Spice").get_to(p.Spice);
    j.at("Metal").get_to(p.Metal);
    j.at("ArmoryDonationProgress").get_to(p.ArmoryDonationProgress);
    // Unlike the at() lines above, these accept a missing key, which stands for an absent map.
    engine::ReadOptional(j, "WorkstationLevels", p.WorkstationLevels);
    engine::ReadOptional(j, "HarvesterStatData", p.HarvesterStatData);
    engine::ReadOptional(j, "TentStatData", p.TentStatData);
}
void to_json(json& j, const ProgressRecord& s) { j = {{"Level", s.Level}, {"PlayerData", s.PlayerData}}; }
void from_json(const json& j, ProgressRecord& s) {
    j.at("Level").get_to(s.Level);
    // Uses the PlayerRecord conversion, so an error deep inside the player data makes the whole
    // ProgressRecord fail.
    j.at("PlayerData").get_to(s.PlayerData);
}

// Picks awkward values: the largest int, a negative amount, a negative map key and gaps between
// keys.
ProgressRecord FullRecord() {
    ProgressRecord record;
    record.Level = 3;
    record.PlayerData.Spice = 2147483647;
    record.PlayerData.Metal = -25;
    record.PlayerData.ArmoryDonationProgress = 1200;
    record.PlayerData.WorkstationLevels = std::map<int, int>{{-1, 2}, {0, 1}, {7, 4}};
    record.PlayerData.HarvesterStatData = std::map<int, HarvesterRecord>{{0, {3, 5, 2}}, {7, {0, 1, 9}}};
    record.PlayerData.TentStatData = std::map<int, int>{{12, 6}};
    return record;
}

// Goes round the store to see the file as it is. Text that is not JSON throws, which fails the
// test.
json ReadJson(const std::filesystem::path& path) { return json::parse(ReadText(path)); }

struct RoundTripCase {
    const char* label;
    ProgressRecord record;
};

TEST(SaveStoreTest, RecordsRoundTripThroughTheFileKeepingAbsentAndEmptyMapsApart) {
    ProgressRecord allAbsent;
    // Makes this record differ from a default ProgressRecord, so a load that fell back to the
    // default could not pass for a success.
    allAbsent.PlayerData.Spice = 10;
    ProgressRecord empty = allAbsent;
    // emplace() creates a map that is present but empty, while the maps of allAbsent have no value
    // at all.
    empty.PlayerData.WorkstationLevels.emplace();
    empty.PlayerData.HarvesterStatData.emplace();
    ProgressRecord noTents = FullRecord();
    noTents.PlayerData.TentStatData.reset();

    const std::vector<RoundTripCase> cases = {
        {"every map", FullRecord()}, {"no maps", allAbsent}, {"empty maps", empty}, {"no tents", noTents}};
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.label);
        TempDirectory dir;
        // The temporary store is gone at the end of this statement, so the load below has only the
        // file to go on.
        ASSERT_TRUE(SaveStore(dir.Path()).Save("saveData", c.record));

        SaveStore reopened(dir.Path());
        EXPECT_EQ(reopened.Load("saveData", ProgressRecord{}), c.record);

        const json player = ReadJson(reopened.FilePath())["saveData"]["PlayerData"];
        // Equality after loading would not show how an absent map is stored, so the file is
        // checked for the missing key as well.
        EXPECT_EQ(player.contains("TentStatData"), c.record.PlayerData.TentStatData.has_value());
        EXPECT_EQ(player.contains("WorkstationLevels"), c.record.PlayerData.WorkstationLevels.has_value());
    }
}

// JSON object keys are strings, so a map with int keys is written as an array of [key, value]
// pairs, in the ascending key order of std::map.
TEST(SaveStoreTest, IntKeyedMapsAreStoredAsKeyValuePairs) {
    TempDirectory dir;
    SaveStore store(dir.Path());
    ASSERT_TRUE(store.Save("saveData", FullRecord()));

    const json player = ReadJson(store.FilePath())["saveData"]["PlayerData"];
    EXPECT_EQ(player["WorkstationLevels"], json::parse("[[-1, 2], [0, 1], [7, 4]]"));
    // Index 1 is the second pair, key 7, not the entry with key 1. Its record {0, 1, 9} fills the
    // three members in order.
    EXPECT_EQ(player["HarvesterStatData"][1],
              json::parse(R"([7, {"WorkerCount": 0, "OutputStatLevel": 1, "DurationStatLevel": 9}])"));
}

TEST(SaveStoreTest, LoadGivesTheDefaultForAbsentKeysAndDeleteKeyPersists) {
    TempDirectory dir;
    SaveStore store(dir.Path());
    EXPECT_FALSE(store.KeyExists("HasOpenedTent"));
    EXPECT_TRUE(store.Load("HasOpenedTent", true));
    // Deleting what is not there counts as success.
    EXPECT_TRUE(store.DeleteKey("HasOpenedTent"));
    EXPECT_FALSE(std::filesystem::exists(store.FilePath())) << "deleting an absent key writes nothing";

    ASSERT_TRUE(store.Save("HasOpenedTent", true));
    ASSERT_TRUE(store.Save("IsInTutorial", false));
    ASSERT_TRUE(store.DeleteKey("HasOpenedTent"));
    EXPECT_FALSE(store.KeyExists("HasOpenedTent"));

    SaveStore reopened(dir.Path());
    EXPECT_FALSE(reopened.KeyExists("HasOpenedTent"));
    // The deleted value was true, so a default of false would reveal it if it had survived.
    EXPECT_FALSE(reopened.Load("HasOpenedTent", false));
    EXPECT_EQ(reopened.Keys(), std::vector<std::string>{"IsInTutorial"});
    // The default is the opposite of the stored false, so the result must come from the file.
    EXPECT_FALSE(reopened.Load("IsInTutorial", true));
}

TEST(SaveStoreTest, CreatesAMissingDirectory) {
    TempDirectory dir;
    const auto nested = dir.Path() / "profile" / "slot1";
    // Neither "profile" nor "slot1" exists yet. Opening on a missing folder is allowed, and both
    // levels must be there by the time Save returns.
    SaveStore store(nested);
    ASSERT_TRUE(store.Save("Level", 2));
    EXPECT_EQ(store.FilePath(), nested / "save.json");
    EXPECT_EQ(SaveStore(nested).Load("Level", 0), 2);
}

TEST(SaveStoreTest, EachWriteKeepsThePreviousFileAsBackup) {
    TempDirectory dir;
    SaveStore store(dir.Path());
    ASSERT_TRUE(store.Save("Level", 1));
    ASSERT_TRUE(store.Save("Level", 2));
    // The backup runs one write behind: after 1 and then 2, the file holds 2 and the backup 1.
    EXPECT_EQ(ReadJson(dir / "save.json.bak")["Level"], 1);
    ASSERT_TRUE(store.DeleteKey("Level"));
    // A deletion is a write like any other, so the file with level 2 moves into the backup.
    EXPECT_EQ(ReadJson(dir / "save.json.bak")["Level"], 2);
    EXPECT_FALSE(std::filesystem::exists(dir / "save.json.tmp"));
}

struct DamageCase {
    const char* label;
    // A std::string and not a char pointer, because the garbage case starts with a zero byte. Its
    // length of 8 is given so that the text does not end there.
    std::string contents;
};

TEST(SaveStoreTest, DamagedFileIsSetAsideAndTheBackupIsUsed) {
    const std::vector<DamageCase> damages = {
        {"cut short", R"({"Level": 3, "Pla)"},
        {"empty", ""},
        {"not an object", "[1, 2, 3]"},
        {"garbage", std::string("\x00\xff\x13 save", 8)},
    };
    for (const DamageCase& damage : damages) {
        SCOPED_TRACE(damage.label);
        TempDirectory dir;
        {
            SaveStore store(dir.Path());
            ASSERT_TRUE(store.Save("Level", 4));
            // Two saves are needed for a backup to exist: level 5 is in the file about to be
            // damaged, level 4 in the backup.
            ASSERT_TRUE(store.Save("Level", 5));
        }
        WriteText(dir / "save.json", damage.contents);

        LogCapture log;
        SaveStore store(dir.Path());
        EXPECT_EQ(store.Load("Level", 0), 4);
        EXPECT_EQ(ReadText(dir / "save.json.unreadable-1"), damage.contents) << "set aside byte for byte";
        EXPECT_TRUE(log.Contains(LogLevel::Warning, {"save.json", "save.json.unreadable-1"}));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, {"save.json.bak"}));

        // The next write restores a good file and leaves the set-aside copy alone.
        ASSERT_TRUE(store.Save("Level", 6));
        // Read through a new store, to show that the file itself is good again and not just the
        // values in memory.
        EXPECT_EQ(SaveStore(dir.Path()).Load("Level", 0), 6);
        EXPECT_EQ(ReadText(dir / "save.json.unreadable-1"), damage.contents);
    }
}

TEST(SaveStoreTest, DamagedFilesNeverOverwriteEarlierSetAsideCopies) {
    TempDirectory dir;
    LogCapture log;
    WriteText(dir / "save.json", "{first");
    { SaveStore store(dir.Path()); }
    // Opening the store above moved the first damaged file to unreadable-1. That name is now
    // taken, so this one must get the next number.
    WriteText(dir / "save.json", "{second");
    SaveStore store(dir.Path());
    EXPECT_EQ(ReadText(dir / "save.json.unreadable-1"), "{first");
    EXPECT_EQ(ReadText(dir / "save.json.unreadable-2"), "{second");
    // Neither round has a backup to fall back on, so the store opens empty and stays usable.
    EXPECT_TRUE(store.Keys().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, {"no backup"}));
}

TEST(SaveStoreTest, DamagedBackupIsSetAsideTooAndTheStoreStartsEmpty) {
    TempDirectory dir;
    WriteText(dir / "save.json", "{\"Level\": ");
    WriteText(dir / "save.json.bak", "{\"Lev");
    LogCapture log;
    SaveStore store(dir.Path());
    EXPECT_TRUE(store.Keys().empty());
    EXPECT_EQ(ReadText(dir / "save.json.unreadable-1"), "{\"Level\": ");
    // The backup is numbered under its own name, so its copy cannot clash with that of the main
    // file.
    EXPECT_EQ(ReadText(dir / "save.json.bak.unreadable-1"), "{\"Lev");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, {"save.json.bak", "save.json.bak.unreadable-1"}));
}

TEST(SaveStoreTest, MissingFileFallsBackToTheBackup) {
    TempDirectory dir;
    // Only the backup exists. That is treated as a lost file and reported, unlike an empty folder,
    // which is just a new store.
    WriteText(dir / "save.json.bak", R"({"Level": 7})");
    LogCapture log;
    SaveStore store(dir.Path());
    EXPECT_EQ(store.Load("Level", 0), 7);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, {"missing", "save.json.bak"}));
}

TEST(SaveStoreTest, WrongShapeGivesTheDefaultAndKeepsTheValue) {
    TempDirectory dir;
    SaveStore store(dir.Path());
    // Valid JSON, so the store opens normally. The mismatch shows only when Load converts it,
    // because Level is a string.
    const json stored = json::parse(R"({"Level": "three", "PlayerData": {"Spice": 5}})");
    ASSERT_TRUE(store.SaveJson("saveData", stored));

    LogCapture log;
    ProgressRecord fallback;
    fallback.Level = 1;
    // The stored Spice is 5, so 100 in the result shows that the whole fallback came back and not
    // a mix of the two records.
    fallback.PlayerData.Spice = 100;
    EXPECT_EQ(store.Load("saveData", fallback), fallback);
    // A second failed load of the same file contents. It must not make another copy, which the
    // check for unreadable-2 confirms.
    EXPECT_EQ(store.Load("saveData", 0), 0) << "an object is not an int either";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, {"\"saveData\"", "save.json.unreadable-1"}));

    // Here the file is copied aside, not moved: the same value is still in the store and in
    // save.json.
    EXPECT_EQ(ReadJson(dir / "save.json.unreadable-1")["saveData"], stored);
    EXPECT_FALSE(std::filesystem::exists(dir / "save.json.unreadable-2")) << "one copy per version";
    EXPECT_EQ(store.LoadJson("saveData"), stored);
    EXPECT_EQ(SaveStore(dir.Path()).LoadJson("saveData"), stored) << "the value stays in the file";
}

// The step at which a write is stopped, and the level that a restarted store must then find.
struct CrashCase {
    WriteStep step;
    int expectedAfterRestart;
};

TEST(SaveStoreTest, CrashDuringAWriteLeavesAReadableFile) {
    // Until the new file takes the old one's place, a restart finds level 1. Once Replaced is
    // reached, level 2 is in place, even though Save reports failure.
    const std::vector<CrashCase> cases = {
        {WriteStep::TempFileSynced, 1}, {WriteStep::BackupKept, 1}, {WriteStep::Replaced, 2}};
    for (const CrashCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        TempDirectory dir;
        {
            LogCapture log;
            SaveStore store(dir.Path());
            ASSERT_TRUE(store.Save("Level", 1));
            // Returning false stops the write at that step. The hook is set after the first save,
            // so only the save of level 2 is cut short.
            store.SetWriteHook([&](WriteStep step) { return step != c.step; });
            EXPECT_FALSE(store.Save("Level", 2));
        }
        LogCapture log;
        SaveStore restarted(dir.Path());
        EXPECT_EQ(restarted.Load("Level", 0), c.expectedAfterRestart);
        EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << "nothing needed recovering";

        // The cut write may have left its temporary file behind, and the next save must get past
        // it.
        ASSERT_TRUE(restarted.Save("Level", 3)) << "a leftover temporary file is no obstacle";
        EXPECT_EQ(SaveStore(dir.Path()).Load("Level", 0), 3);
    }
}

TEST(SaveStoreTest, WriteFailureIsLoggedAndChangesNothing) {
    TempDirectory dir;
    SaveStore store(dir.Path());
    ASSERT_TRUE(store.Save("Level", 1));
    std::filesystem::create_directory(dir / "save.json.tmp");  // the temporary file cannot be created

    LogCapture log;
    // Changing, adding and deleting are tried in turn, because each has to undo a different change
    // in memory when the write fails.
    EXPECT_FALSE(store.Save("Level", 2));
    EXPECT_FALSE(store.Save("Spice", 10));
    EXPECT_FALSE(store.DeleteKey("Level"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, {"save.json"}));

    // The store still answers as before the three attempts, so memory and file agree.
    EXPECT_EQ(store.Load("Level", 0), 1);
    EXPECT_FALSE(store.KeyExists("Spice"));
    EXPECT_EQ(SaveStore(dir.Path()).Load("Level", 0), 1);
}

TEST(SaveStoreTest, ValueThatCannotBeWrittenAsJsonIsRefused) {
    TempDirectory dir;
    SaveStore store(dir.Path());
    ASSERT_TRUE(store.Save("Name", std::string("Dune")));
    LogCapture log;
    // The JSON library throws when it writes out a string that is not valid UTF-8. The store must
    // turn that into a refusal and put the old name back.
    EXPECT_FALSE(store.Save("Name", std::string("\xff\xfe")));  // not UTF-8
    EXPECT_TRUE(log.Contains(LogLevel::Error, {"save.json"}));
    EXPECT_EQ(store.Load("Name", std::string()), "Dune");
    EXPECT_EQ(SaveStore(dir.Path()).Load("Name", std::string()), "Dune");
}

}  // namespace
