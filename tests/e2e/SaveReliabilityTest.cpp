// The shipped game against hostile save folders, broken command lines, unwritable outputs and
// a level scene it must refuse.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/GameRun.h"
#include "support/Sandforge.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using sandforge::test::ReadJson;
using sandforge::test::RunSandforge;
using sandforge::test::TempDir;

// Binary mode keeps every byte as it is on disk, so a comparison with the result is exact. A file
// that cannot be opened gives an empty string, which fails a comparison with expected text instead
// of throwing.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Report log lines of `level` that contain `fragment`.
int LogCount(const json& report, const std::string& level, const std::string& fragment = "") {
    int count = 0;
    // The report is const here, and looking up an absent key in a const json object is undefined
    // behaviour, so callers need a report that holds a "log" array.
    for (const auto& line : report["log"]) {
        // An empty fragment is found at position 0 of any text, so leaving it out counts all lines
        // of the level.
        if (line["level"] == level && line["text"].get<std::string>().find(fragment) != std::string::npos) ++count;
    }
    return count;
}

// Level 4 and Spice 321 are the values that prove the backup was loaded. The hostile saves that
// carry a level use 9 or 2, so a value taken from one of them would show up in the report.
const char* const kGoodSave =
    R"({"saveData": {"Level": 4, "PlayerData": {"Spice": 321, "Metal": 9, "ArmoryDonationProgress": 0}}})";
const char* const kGoodPrefs = R"({"Volume": 3})";

struct HostileCase {
    const char* label;
    const char* file;  // "save.json" or "prefs.json"
    // Creates the bad entry at `file`, where nothing may exist yet. `outside` is a file beyond the
    // save folder that only the symbolic link cases use, as their target.
    std::function<void(const fs::path& file, const fs::path& outside)> make;
};

std::vector<HostileCase> HostileCases() {
    const auto text = [](std::string contents) {
        // The contents are captured by value because the inner lambda is called long after the
        // parameter of `text` is gone.
        return [contents](const fs::path& file, const fs::path&) { std::ofstream(file, std::ios::binary) << contents; };
    };
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so a
    // game that simply opened it would hang. A failed ASSERT leaves only this lambda, not the
    // test.
    const auto fifo = [](const fs::path& file, const fs::path&) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); };
    const auto link = [](const fs::path& file, const fs::path& outside) { fs::create_symlink(outside, file); };
    // Strings with odd bytes are given an explicit length, since the zero byte that begins the
    // prefs junk would otherwise end it at once. 2147483648 is one more than a 32-bit signed int
    // can hold. The 400000 nested brackets would exhaust the stack of a parser that recurses per
    // level, and the huge file carries 3 << 20, or 3145728, filler characters.
    return {
        {"junk with invalid UTF-8", "save.json", text(std::string("{\"saveData\": \xff\xfe\xc3", 16))},
        {"empty object", "save.json", text("{}")},
        {"missing Spice", "save.json", text(R"({"saveData": {"Level": 9, "PlayerData": {"Metal": 1, "ArmoryDonationProgress": 0}}})")},
        {"Spice 2^31", "save.json",
         text(R"({"saveData": {"Level": 9, "PlayerData": {"Spice": 2147483648, "Metal": 1, "ArmoryDonationProgress": 0}}})")},
        {"duplicate key", "save.json", text(R"({"saveData": {"Level": 9, "Level": 2}})")},
        {"deep nesting", "save.json", text(R"({"saveData": )" + std::string(400000, '[') + std::string(400000, ']') + "}")},
        {"huge file", "save.json", text(R"({"saveData": ")" + std::string(3 << 20, 'x') + R"("})")},
        {"FIFO", "save.json", fifo},
        {"symbolic link", "save.json", link},
        {"directory", "save.json", [](const fs::path& file, const fs::path&) { fs::create_directory(file); }},
        {"junk", "prefs.json", text(std::string("\x00\x01{{", 4))},
        {"deep nesting", "prefs.json", text(R"({"Volume": )" + std::string(400000, '[') + std::string(400000, ']') + "}")},
        {"FIFO", "prefs.json", fifo},
        {"symbolic link", "prefs.json", link},
    };
}

// The game starts every time on the backup, keeps the bad file aside, logs one line about it,
// tells the player about a damaged save, and its quit save leaves the backup as it was.
TEST(SaveReliability, HostileFilesInTheSaveFolderNeverStopTheGameNorCostTheBackup) {
    for (const HostileCase& hostile : HostileCases()) {
        SCOPED_TRACE(testing::Message() << hostile.file << ": " << hostile.label);
        // Each case gets a new folder, so no file set aside by an earlier case is present and the
        // suffix expected below can be -1 each time.
        TempDir dir;
        const fs::path save = dir.path / "save";
        fs::create_directories(save);
        const fs::path outside = dir.path / "elsewhere.json";
        std::ofstream(outside) << "not yours";
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before the game starts.
        for (const char* name : {"save.json", "save.json.bak"}) std::ofstream(save / name) << kGoodSave;
        for (const char* name : {"prefs.json", "prefs.json.bak"}) std::ofstream(save / name) << kGoodPrefs;
        // The good file has to go first, because mkfifo and create_symlink fail when the name is
        // already taken.
        fs::remove(save / hostile.file);
        hostile.make(save / hostile.file, outside);

        const json report = sandforge::test::Play(dir, "report", "6");
        // This must stop the test on failure, as the lines below index into the report.
        ASSERT_TRUE(report.is_object()) << "the report is written whatever the log holds";
        EXPECT_EQ(report["level"], 4);
        EXPECT_EQ(report["spice"], 321);
        // One line across both levels, together with the next check that it is a warning naming
        // the renamed file, means that no error was logged.
        EXPECT_EQ(LogCount(report, "warning") + LogCount(report, "error"), 1);
        EXPECT_EQ(LogCount(report, "warning", std::string(hostile.file) + ".unreadable-1"), 1);
        const bool isSave = std::string(hostile.file) == "save.json";
        EXPECT_EQ(LogCount(report, "info", "Message to the player: Save damaged"), isSave ? 1 : 0);
        // symlink_status looks at the entry itself, so a link that was moved aside counts as
        // present whatever its target is.
        EXPECT_TRUE(fs::exists(fs::symlink_status(save / (std::string(hostile.file) + ".unreadable-1"))));

        EXPECT_EQ(ReadAll(save / (std::string(hostile.file) + ".bak")), isSave ? kGoodSave : kGoodPrefs);
        // In the symbolic link cases, a save written through the link would replace this text.
        EXPECT_EQ(ReadAll(outside), "not yours");
        EXPECT_EQ(ReadJson(save / "save.json")["saveData"]["Level"], 4) << "the quit save is a good file again";
    }
}

TEST(SaveReliability, CommandLinesThatWouldRunForeverOrUseTheRealSaveFolderAreRefused) {
    // 1e999 is too large for a double and overflows to infinity, so it belongs with the
    // spelled-out infinities. An empty folder name has to be refused as well, not taken as if the
    // option were absent.
    const std::vector<std::vector<std::string>> refused = {
        {"--seconds", "nan"}, {"--seconds", "inf"}, {"--seconds", "-inf"}, {"--seconds", "1e999"}, {"--save-dir", ""},
    };
    for (const auto& args : refused) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        std::vector<std::string> all{"--headless", "--frames", "1"};
        all.insert(all.end(), args.begin(), args.end());
        const auto result = RunSandforge(all);
        EXPECT_NE(result.exitCode, 0);
        EXPECT_NE(result.output.find(args[0] + ": expected"), std::string::npos) << result.output;
    }
}

TEST(SaveReliability, ReportOrScreenshotThatCannotBeWrittenEndsTheRunInFailure) {
    TempDir dir;
    // The parent folders do not exist, so opening the file fails even for root, whom permission
    // bits would not stop.
    const std::string nowhere = (dir.path / "missing" / "folder" / "out").string();
    for (const char* option : {"--report", "--screenshot"}) {
        SCOPED_TRACE(option);
        const auto result = RunSandforge({"--headless", "--frames", "2", "--save-dir", (dir.path / "save").string(), option,
                                          nowhere + (std::string(option) == "--report" ? ".json" : ".png")});
        EXPECT_EQ(result.exitCode, 1) << result.output;
        EXPECT_NE(result.output.find("Cannot write the"), std::string::npos) << result.output;
    }
}

// With no room for any file at all (a file size limit of 0), every save fails with EFBIG: the
// game neither dies of SIGXFSZ nor loses the save on disk, and tells the player.
TEST(SaveReliability, FileSizeLimitFailsTheSaveAndThePlayerIsToldWhileTheOldSaveStays) {
    TempDir dir;
    const fs::path save = dir.path / "save";
    fs::create_directories(save);
    std::ofstream(save / "save.json") << kGoodSave;
    // The limit is set in the shell that popen starts, so it binds the game but not the test
    // process. The game's output goes to a pipe, which a file size limit does not affect, and 2>&1
    // brings the error stream along.
    const std::string command = "ulimit -f 0; SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" +
                                (fs::path(SANDFORGE_BINARY_DIR) / "app/sandforge").string() +
                                "' --headless --seconds 6 --save-dir '" + save.string() + "' 2>&1";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    // The pipe is read to its end before pclose waits for the shell. Waiting first could deadlock,
    // with the game blocked on a full pipe.
    std::array<char, 4096> buffer{};
    while (const size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
    // pclose returns a raw wait status, so WIFEXITED has to hold before WEXITSTATUS means
    // anything.
    const int status = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by a signal\n" << output;
    // A shell that ran the game as a child reports its death by signal as exit code 128 plus the
    // signal number, which the check above lets through and this one catches.
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_NE(output.find("disk full"), std::string::npos) << output;
    EXPECT_NE(output.find("Message to the player: Progress cannot be saved: disk full."), std::string::npos) << output;
    EXPECT_EQ(ReadAll(save / "save.json"), kGoodSave);
    // A failed save must not leave its temporary file behind.
    EXPECT_FALSE(fs::exists(save / "save.json.tmp"));
}

TEST(SaveReliability, RefusedLevelSceneTellsThePlayerAndEndsTheRunInFailure) {
    TempDir dir;
    const fs::path content = dir.path / "content";
    // The scene is broken in a copy, so the source tree stays intact for other tests.
    fs::copy(fs::path(SANDFORGE_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
    // A number stands where the name should be a string. The expected log line points to it as
    // /objects/0/name, the first entry of the array.
    std::ofstream(content / "scenes/Level1.json") << R"({"objects": [{"name": 5}]})";
    const fs::path reportPath = dir.path / "report.json";
    const auto result = RunSandforge({"--headless", "--seconds", "3", "--save-dir", (dir.path / "save").string(),
                                      "--content", content.string(), "--report", reportPath.string()});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    // The report is expected even though the run ends with code 1.
    const json report = ReadJson(reportPath);
    EXPECT_EQ(LogCount(report, "error", "scenes/Level1.json: /objects/0/name"), 1);
    EXPECT_EQ(LogCount(report, "info", "Message to the player: This level cannot be loaded."), 1);
    // The log line shows that the message was sent. The text of the panel's object in the final
    // report shows that it was still displayed.
    bool shown = false;
    for (const auto& object : report["objects"]) {
        if (object["path"] == "MessageCanvas/MessagePanel/MessageText") shown = object["text"] == "This level cannot be loaded.";
    }
    EXPECT_TRUE(shown) << "the message is on screen at the end of the run";
}

}  // namespace
