#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempDirectory.h"
#include "engine/services/Log.h"
#include "engine/services/Preferences.h"
#include "engine/services/SaveStore.h"

namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::ReadOutcome;
using servicestest::ReadText;
using servicestest::TempDirectory;
using servicestest::WriteText;

// What is put in place of the file.
struct Hostile {
    const char* label;
    std::function<void(const fs::path& file, const fs::path& outside)> make;
};

std::vector<Hostile> HostileFiles() {
    const auto text = [](std::string contents) {
        return [contents](const fs::path& file, const fs::path&) { WriteText(file, contents); };
    };
    return {
        {"truncated", text(R"({"Level": 3, "Vol)")},
        {"junk", text(std::string("\xff\xfe\x00\x13", 4))},
        {"duplicate key", text(R"({"Level": 3, "Level": 4})")},
        {"deep nesting", text(R"({"Level": )" + std::string(200000, '[') + std::string(200000, ']') + "}")},
        {"huge string", text(R"({"Level": ")" + std::string(300000, 'x') + R"("})")},
        {"huge file", text(R"({"Level": [)" + std::string(3 << 20, ' ') + "]}")},
        {"FIFO", [](const fs::path& file, const fs::path&) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }},
        {"symbolic link", [](const fs::path& file, const fs::path& outside) { fs::create_symlink(outside, file); }},
        {"directory", [](const fs::path& file, const fs::path&) { fs::create_directory(file); }},
    };
}

// The two stores behind one face: open on a folder, read "Level", write "Level".
struct Store {
    const char* file;
    std::function<int(const fs::path& dir, ReadOutcome& outcome)> openAndRead;
    std::function<bool(const fs::path& dir, int level)> openAndWrite;
};

std::vector<Store> Stores() {
    return {
        {"save.json",
         [](const fs::path& dir, ReadOutcome& outcome) {
             engine::SaveStore store(dir);
             outcome = store.Outcome();
             return store.Load("Level", 0);
         },
         [](const fs::path& dir, int level) { return engine::SaveStore(dir).Save("Level", level); }},
        {"prefs.json",
         [](const fs::path& dir, ReadOutcome& outcome) {
             engine::Preferences prefs(dir);
             outcome = prefs.Outcome();
             return prefs.GetInt("Level", 0);
         },
         [](const fs::path& dir, int level) { return engine::Preferences(dir).SetInt("Level", level); }},
    };
}

// Whatever is found in place of the file, the store opens at once on the backup, the thing
// found is kept aside as it was (a link is not followed, a FIFO not opened for long), one
// warning says so, and the next write leaves the backup and the link's target alone.
TEST(HostileFileTest, AnythingButAGoodFileIsSetAsideAndTheBackupIsUsedAndKept) {
    for (const Store& store : Stores()) {
        for (const Hostile& hostile : HostileFiles()) {
            SCOPED_TRACE(testing::Message() << store.file << ": " << hostile.label);
            TempDirectory dir;
            const fs::path file = dir / store.file;
            const fs::path backup = dir / (std::string(store.file) + ".bak");
            const fs::path outside = dir / "elsewhere.json";
            WriteText(outside, R"({"Level": 99})");
            WriteText(backup, R"({"Level": 4})");
            hostile.make(file, outside);
            const fs::file_type found = fs::symlink_status(file).type();

            ReadOutcome outcome = ReadOutcome::Clean;
            LogCapture log;
            EXPECT_EQ(store.openAndRead(dir.Path(), outcome), 4);
            EXPECT_EQ(outcome, ReadOutcome::FromBackup);
            EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 1u);
            EXPECT_TRUE(log.Contains(LogLevel::Warning, {store.file, "unreadable-1", "backup"}));
            const fs::path aside = dir / (std::string(store.file) + ".unreadable-1");
            EXPECT_EQ(fs::symlink_status(aside).type(), found) << "set aside as it is";

            ASSERT_TRUE(store.openAndWrite(dir.Path(), 5));
            EXPECT_EQ(ReadText(backup), R"({"Level": 4})");
            EXPECT_EQ(ReadText(outside), R"({"Level": 99})");
            EXPECT_EQ(store.openAndRead(dir.Path(), outcome), 5);
            EXPECT_EQ(outcome, ReadOutcome::Clean);
        }
    }
}

// A link or a FIFO put at the temporary name is replaced, never written through.
TEST(HostileFileTest, WritesNeverGoThroughWhatSitsAtTheTemporaryNames) {
    for (const char* name : {"save.json.tmp", "save.json.bak.tmp"}) {
        SCOPED_TRACE(name);
        TempDirectory dir;
        const fs::path outside = dir / "elsewhere.json";
        WriteText(outside, "precious");
        engine::SaveStore store(dir.Path());
        ASSERT_TRUE(store.Save("Level", 1));
        fs::create_symlink(outside, dir / name);
        ASSERT_TRUE(store.Save("Level", 2));
        ASSERT_EQ(::mkfifo((dir / name).c_str(), 0644), 0);
        ASSERT_TRUE(store.Save("Level", 3));
        EXPECT_EQ(ReadText(outside), "precious");
        EXPECT_EQ(engine::SaveStore(dir.Path()).Load("Level", 0), 3);
        EXPECT_EQ(ReadText(dir / "save.json.bak").find("\"Level\": 2") != std::string::npos, true);
    }
}

// Leftovers of a write cut short are removed when the store opens.
TEST(HostileFileTest, LeftoverTemporaryFilesAreRemovedAtStart) {
    TempDirectory dir;
    WriteText(dir / "save.json", R"({"Level": 2})");
    WriteText(dir / "save.json.tmp", R"({"Level": 3)");
    WriteText(dir / "save.json.bak.tmp", R"({"Level": 1})");
    LogCapture log;
    engine::SaveStore store(dir.Path());
    EXPECT_EQ(store.Load("Level", 0), 2);
    EXPECT_FALSE(fs::exists(dir / "save.json.tmp"));
    EXPECT_FALSE(fs::exists(dir / "save.json.bak.tmp"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

// Preferences hold numbers, strings and booleans only; anything else marks the file damaged.
TEST(HostileFileTest, PreferencesWithANestedValueAreDamaged) {
    TempDirectory dir;
    WriteText(dir / "prefs.json", R"({"Level": [1], "Volume": 3})");
    WriteText(dir / "prefs.json.bak", R"({"Volume": 2})");
    LogCapture log;
    engine::Preferences prefs(dir.Path());
    EXPECT_EQ(prefs.GetInt("Volume", 0), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, {"\"Level\" holds array", "prefs.json.unreadable-1"}));
}

}  // namespace
