#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "SimulatedDisk.h"
#include "TempDirectory.h"
#include "engine/services/JsonReader.h"
#include "engine/services/Log.h"
#include "engine/services/SaveStore.h"

namespace {

using engine::LogCapture;
using engine::ReadOutcome;
using engine::SaveStore;
using servicestest::SimulatedDisk;
using servicestest::TempDirectory;
using servicestest::UnsyncedData;

// The "Level" held by the file at `path` of `disk`, or -1 when there is no such file, or -2
// when it cannot be read.
int LevelIn(const SimulatedDisk& disk, const std::filesystem::path& path) {
    const std::optional<std::string> text = disk.Contents(path);
    if (!text) return -1;
    std::string error;
    const std::optional<nlohmann::json> value = engine::JsonReader::Parse(*text, engine::JsonLimits{}, error);
    if (!value || !value->is_object() || !value->contains("Level")) return -2;
    return (*value)["Level"].get<int>();
}

// Two saves went through (levels 1 then 2); the power goes at every step of the third (level 3)
// in turn, and for each cut every mix of what the disk kept is restarted from. Each restart must
// find a complete save, the newest (3) or the one before (2), and a complete backup, without
// needing any recovery.
TEST(PowerLossTest, EveryCutDuringASaveLeavesTheNewestOrThePreviousRecordAndABackup) {
    TempDirectory dir;
    const auto file = dir / "save.json";
    const auto backup = dir / "save.json.bak";
    std::set<std::pair<int, int>> seen;  // (save, backup) levels found after restarts
    bool reachedTheEnd = false;
    for (int cut = 1; !reachedTheEnd; ++cut) {
        SCOPED_TRACE(cut);
        SimulatedDisk disk;
        {
            LogCapture log;
            SaveStore store(dir.Path(), {}, disk);
            ASSERT_TRUE(store.Save("Level", 1));
            ASSERT_TRUE(store.Save("Level", 2));
            disk.CutPowerAtStep(disk.Steps() + cut);
            static_cast<void>(store.Save("Level", 3));
        }
        reachedTheEnd = !disk.PowerLost();
        for (std::size_t kept = 0; kept <= disk.PendingNameChanges(); ++kept) {
            for (UnsyncedData data : {UnsyncedData::Dropped, UnsyncedData::Garbled, UnsyncedData::Kept}) {
                SCOPED_TRACE(testing::Message() << "name changes kept " << kept << ", data " << static_cast<int>(data));
                std::unique_ptr<SimulatedDisk> after = disk.AfterPowerLoss(kept, data, static_cast<std::uint32_t>(cut));
                const int saved = LevelIn(*after, file);
                const int backedUp = LevelIn(*after, backup);
                seen.insert({saved, backedUp});
                EXPECT_TRUE((saved == 2 && (backedUp == 1 || backedUp == 2)) || (saved == 3 && backedUp == 2))
                    << "save " << saved << ", backup " << backedUp;

                LogCapture log;
                SaveStore restarted(dir.Path(), {}, *after);
                EXPECT_EQ(restarted.Outcome(), ReadOutcome::Clean);
                EXPECT_EQ(restarted.Load("Level", 0), saved);
                EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
                ASSERT_TRUE(restarted.Save("Level", 4)) << "leftovers of the cut write are no obstacle";
                EXPECT_EQ(LevelIn(*after, backup), saved);
            }
        }
    }
    // The cuts reached both sides of the switch to the new file.
    EXPECT_TRUE(seen.contains({2, 1}));
    EXPECT_TRUE(seen.contains({3, 2}));
}

}  // namespace
