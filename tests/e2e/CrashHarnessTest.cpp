// Kills the game with SIGKILL at random moments while it saves again and again, and checks
// after every kill that what is on disk is a complete record: the one the game was playing,
// never a default one, with a complete backup beside it.
//
// Kills: SANDFORGE_KILLS in the environment (all shards together), 200 when unset; `make soak`
// asks for 10,000.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "MainSystem/SaveLoad/SaveSystem.h"
#include "support/GameRun.h"
#include "support/Sandforge.h"

namespace {

namespace fs = std::filesystem;
using sandforge::test::TempDir;

constexpr int kShards = 4;

int TotalKills() {
    const char* text = std::getenv("SANDFORGE_KILLS");
    const int kills = text != nullptr ? std::atoi(text) : 0;
    return kills > 0 ? kills : 200;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ino_t Inode(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Starts the game headless, its output dropped; returns its process id.
pid_t Spawn(const std::vector<std::string>& args) {
    const std::string program = (fs::path(SANDFORGE_BINARY_DIR) / "app/sandforge").string();
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    const int devNull = ::open("/dev/null", O_WRONLY);
    ::dup2(devNull, 1);
    ::dup2(devNull, 2);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

// The record of a store file, or why there is none.
std::optional<SaveData> Record(const fs::path& path, std::string& why) {
    std::optional<SaveData> record;
    if (std::optional<std::string> refused = SaveSystem::ReadStoreText(ReadAll(path), record)) {
        why = *refused;
        return std::nullopt;
    }
    if (!record) why = "no record";
    return record;
}

class CrashHarnessTest : public testing::TestWithParam<int> {};

TEST_P(CrashHarnessTest, AfterEveryKillWhileSavingTheDiskHoldsTheRecordAndItsBackup) {
    const int kills = (TotalKills() + kShards - 1) / kShards;
    TempDir dir;
    const fs::path save = dir.path / "save";
    fs::create_directories(save);
    // Level 3 with 777 Spice: a default record (level 1, 200 Spice) would show at once.
    const std::string seeded =
        R"({"saveData": {"Level": 3, "PlayerData": {"Spice": 777, "Metal": 5, "ArmoryDonationProgress": 0}}})";
    std::ofstream(save / "save.json") << seeded;
    std::ofstream(save / "save.json.bak") << seeded;

    // Pause and resume every frame from just after the first five seconds: a save each frame,
    // for longer than any kill waits.
    nlohmann::json script = nlohmann::json::array();
    for (int frame = 0; frame < 3600; ++frame) {
        script.push_back({{"at", 5.05 + frame / 60.0}, {"do", frame % 2 == 0 ? "pause" : "resume"}});
    }
    const fs::path scriptFile = dir.path / "script.json";
    std::ofstream(scriptFile) << script.dump();
    const std::vector<std::string> args{"--headless", "--seconds", "70", "--save-dir", save.string(), "--script",
                                        scriptFile.string()};

    // True once the run has replaced save.json (its first save), false if it ended first.
    const auto saving = [&](pid_t pid) {
        const ino_t before = Inode(save / "save.json");
        for (;;) {
            if (Inode(save / "save.json") != before) return true;
            if (::waitpid(pid, nullptr, WNOHANG) == pid) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    };

    std::mt19937 random(static_cast<unsigned>(GetParam()) * 7919u + 17u);
    std::uniform_int_distribution<int> delay(0, 300000);  // microseconds after the first save
    int killed = 0;
    for (int attempt = 0; killed < kills && attempt < kills * 2; ++attempt) {
        const pid_t pid = Spawn(args);
        if (!saving(pid)) continue;
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFSIGNALED(status)) continue;
        ++killed;

        SCOPED_TRACE(testing::Message() << "kill " << killed);
        std::string why;
        const std::optional<SaveData> current = Record(save / "save.json", why);
        ASSERT_TRUE(current) << "save.json: " << why;
        const std::optional<SaveData> backup = Record(save / "save.json.bak", why);
        ASSERT_TRUE(backup) << "save.json.bak: " << why;
        for (const SaveData* record : {&*current, &*backup}) {
            EXPECT_EQ(record->Level, 3);
            EXPECT_EQ(record->PlayerData.Spice, 777);
        }
        for (const auto& entry : fs::directory_iterator(save)) {
            ASSERT_EQ(entry.path().filename().string().find("unreadable"), std::string::npos) << entry.path();
        }
    }
    EXPECT_EQ(killed, kills) << "too many runs ended before the kill";

    // The next launch finds everything in order and cleans up after the last kill.
    const nlohmann::json report = sandforge::test::Play(dir, "after", "1");
    EXPECT_EQ(report["level"], 3);
    EXPECT_EQ(report["spice"], 777);
    for (const auto& line : report["log"]) EXPECT_EQ(line["level"], "info") << line["text"];
    EXPECT_FALSE(fs::exists(save / "save.json.tmp"));
    EXPECT_FALSE(fs::exists(save / "save.json.bak.tmp"));
}

INSTANTIATE_TEST_SUITE_P(Shards, CrashHarnessTest, testing::Range(0, kShards));

}  // namespace
