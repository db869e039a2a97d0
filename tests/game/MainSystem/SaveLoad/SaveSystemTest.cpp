#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
    void SetUp() override {
        sandforge::test::PersistentSceneOptions options;
        options.defaultSpice = 200;
        options.defaultMetal = 7;
        WriteBuild(1, options);
    }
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
    player.Metal = -5;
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
    EXPECT_EQ(stored["Metal"], -5);
    EXPECT_EQ(stored["ArmoryDonationProgress"], 300);
    EXPECT_EQ(stored["HarvesterStatData"], json::parse(R"([[4, {"WorkerCount": 2, "OutputStatLevel": 7, "DurationStatLevel": 9}]])"));
    EXPECT_FALSE(stored.contains("TentStatData")) << "an absent map is left out, not written empty";

    const SaveData loaded = SaveSystem::Load();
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

TEST_F(SaveSystemTest, UnreadableRecordGivesTheDefaultWhileItsContentsAreKeptAside) {
    const std::vector<std::pair<std::string, json>> cases = {
        {"level as text", json::parse(R"({"Level": "three", "PlayerData": {"Spice": 1, "Metal": 2, "ArmoryDonationProgress": 0}})")},
        {"no player record", json::parse(R"({"Level": 3})")},
        {"map of the wrong shape", json::parse(R"({"Level": 3, "PlayerData": {"Spice": 1, "Metal": 2,
            "ArmoryDonationProgress": 0, "WorkstationLevels": {"0": "high"}}})")},
        {"not a record", json::parse(R"([1, 2, 3])")},
    };
    Launch();
    for (const auto& [name, stored] : cases) {
        SCOPED_TRACE(name);
        for (const auto& copy : UnreadableCopies()) std::filesystem::remove(copy);
        ASSERT_TRUE(_engine.Save().SaveJson("saveData", stored));

        LogCapture log;
        const SaveData loaded = SaveSystem::Load();
        EXPECT_EQ(loaded, SaveData(1, SaveSystem::CreateDefaultPlayerData()));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, {"saveData"}));
        const auto copies = UnreadableCopies();
        ASSERT_EQ(copies.size(), 1u);
        std::ifstream in(copies.front());
        const json kept = json::parse(in, nullptr, false);
        EXPECT_EQ(kept["saveData"], stored) << "the unreadable record is kept as it was";
    }
}

TEST_F(SaveSystemTest, PlayerRecordWithoutABalancesAssetStartsAtZeroAndSaysSo) {
    LogCapture log;
    const PlayerData player(nullptr, 5, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(player.Spice, 0);
    EXPECT_EQ(player.Metal, 0);
    EXPECT_EQ(player.ArmoryDonationProgress, 5);
    EXPECT_TRUE(log.Contains(LogLevel::Error, {"StatsCache"}));
}

}  // namespace
