// Platform services figures.
//   save_50_buildings_ms  one SaveStore::Save of a progress record of a level with 50 buildings,
//                         including the atomic replace and its fsyncs (temporary directory).
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "engine/services/JsonOptional.h"
#include "engine/services/Log.h"
#include "engine/services/SaveStore.h"

namespace {

struct HarvesterRecord {
    int WorkerCount = 0;
    int OutputStatLevel = 1;
    int DurationStatLevel = 1;
};

// The maps are optional so that one that was never set stays distinct from one that is present but
// empty.
struct PlayerRecord {
    int Spice = 0;
    int Metal = 0;
    int ArmoryDonationProgress = 0;
    std::optional<std::map<int, int>> WorkstationLevels;
    std::optional<std::map<int, HarvesterRecord>> HarvesterStatData;
    std::optional<std::map<int, int>> TentStatData;
};

struct ProgressRecord {
    int Level = 1;
    PlayerRecord PlayerData;
};

// The JSON library finds these overloads by argument type, so they must stay in the same namespace
// as the records. Converting a ProgressRecord reaches its PlayerData through the overload for that
// type.
void to_json(nlohmann::json& j, const HarvesterRecord& h) {
    j = {{"WorkerCount", h.WorkerCount}, {"OutputStatLevel", h.OutputStatLevel},
         {"DurationStatLevel", h.DurationStatLevel}};
}
void to_json(nlohmann::json& j, const PlayerRecord& p) {
    // This assignment replaces the whole of j, so the optional maps have to be written after it.
    j = {{"Spice", p.Spice}, {"Metal", p.Metal}, {"ArmoryDonationProgress", p.ArmoryDonationProgress}};
    engine::WriteOptional(j, "WorkstationLevels", p.WorkstationLevels);
    engine::WriteOptional(j, "HarvesterStatData", p.HarvesterStatData);
    engine::WriteOptional(j, "TentStatData", p.TentStatData);
}
void to_json(nlohmann::json& j, const ProgressRecord& s) { j = {{"Level", s.Level}, {"PlayerData", s.PlayerData}}; }

ProgressRecord FiftyBuildings() {
    ProgressRecord record;
    record.Level = 4;
    record.PlayerData.Spice = 1'250'000;
    record.PlayerData.Metal = 48'300;
    record.PlayerData.ArmoryDonationProgress = 9'000;
    // Puts an empty map into each optional; the loops below dereference them, which is undefined
    // while they are unset.
    record.PlayerData.WorkstationLevels.emplace();
    record.PlayerData.HarvesterStatData.emplace();
    record.PlayerData.TentStatData.emplace();
    // Varies the values by index: building 7 gets workstation level 3, and a harvester with 1
    // worker and levels 8 and 10. The tents below use indices 50 to 54, apart from these, with
    // levels 1 to 5.
    for (int index = 0; index < 50; ++index) {
        (*record.PlayerData.WorkstationLevels)[index] = 1 + index % 5;
        (*record.PlayerData.HarvesterStatData)[index] = {index % 6, 1 + index % 20, 1 + (index * 7) % 20};
    }
    for (int index = 50; index < 55; ++index) (*record.PlayerData.TentStatData)[index] = 1 + index % 10;
    return record;
}

void save_50_buildings_ms(benchmark::State& state) {
    // mkdtemp overwrites the six X characters in place, so this must be a writable string, and it
    // holds the real directory name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "sandforge-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("cannot create a temporary directory");
        return;
    }
    const std::filesystem::path directory = pattern;
    engine::Log::SetConsoleOutput(false);
    {
        // The enclosing block ends the store's life before the directory is removed.
        engine::SaveStore store(directory);
        store.Save("IsInTutorial", false);
        store.Save("HasOpenedTent", true);
        store.Save("HasOpenedSpice", true);
        store.Save("HapticState", true);

        ProgressRecord record = FiftyBuildings();
        bool saved = true;
        for (auto _ : state) {
            // Changes the record every time, so no save repeats the content of the one before.
            ++record.PlayerData.Spice;
            // Save stands on the left of && so that it still runs after a failure, while one
            // failure keeps saved false to the end.
            saved = store.Save("saveData", record) && saved;
        }
        if (!saved) state.SkipWithError("a save failed");
        std::error_code ec;
        state.counters["save_50_buildings_file_bytes"] =
            static_cast<double>(std::filesystem::file_size(store.FilePath(), ec));
    }
    std::error_code ec;
    // The error code overload doesn't throw on a failed removal, so cleanup can't abort the run.
    std::filesystem::remove_all(directory, ec);
}

}  // namespace

BENCHMARK(save_50_buildings_ms)->Unit(benchmark::kMillisecond);
