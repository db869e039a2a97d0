#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace DefaultNamespace::Game::Scriptables {
class StatsCache;
}

// The progress records kept in the save store under "saveData" (see SaveSystem). They are
// stored by their member names; the three maps are keyed by building save index and stored as
// arrays of [key, value] pairs; an absent map is left out of the file and reads back absent
// (readers treat it like a map without their key). Stored records are read by ReadSaveData.

// One harvester's stat levels and worker count.
struct HarvesterData {
    int WorkerCount = 0;
    int OutputStatLevel = 0;
    int DurationStatLevel = 0;

    bool operator==(const HarvesterData&) const = default;
};

// The player record of the level being played.
struct PlayerData {
    PlayerData() = default;
    // Spice and Metal are copied from `statsCache`; the other values are stored unchanged.
    // A missing balances asset is an authoring error: it is logged and the balances are 0.
    PlayerData(const DefaultNamespace::Game::Scriptables::StatsCache* statsCache, int armoryDonationProgress,
               std::optional<std::map<int, int>> workstationLevels,
               std::optional<std::map<int, HarvesterData>> harvesterStatData,
               std::optional<std::map<int, int>> tentStatData);

    int Spice = 0;
    int Metal = 0;
    int ArmoryDonationProgress = 0;
    // Save index -> Level, for every building of the level.
    std::optional<std::map<int, int>> WorkstationLevels;
    // Save index -> stat levels and workers, for spice harvesters and refineries.
    std::optional<std::map<int, HarvesterData>> HarvesterStatData;
    // Save index -> Level of the tent's worker movement speed stat.
    std::optional<std::map<int, int>> TentStatData;

    bool operator==(const PlayerData&) const = default;
};

// The root record: the level reached (counted from 1) and the player record.
struct SaveData {
    SaveData() = default;
    SaveData(int level, ::PlayerData playerData) : Level(level), PlayerData(std::move(playerData)) {}

    int Level = 1;
    ::PlayerData PlayerData;

    bool operator==(const SaveData&) const = default;
};

// The stored form: only the members above, so a write never carries anything else.
void to_json(nlohmann::json& json, const HarvesterData& data);
void to_json(nlohmann::json& json, const PlayerData& data);
void to_json(nlohmann::json& json, const SaveData& data);

// Reads a stored record into `record`. Refused, with the reason (the field's place, e.g.
// "PlayerData.HarvesterStatData[1].WorkerCount is ..."): a missing member, a value that is not
// a whole number, a number outside the 32-bit range, a map that is not a list of
// [save index, value] pairs or names one save index twice. Balances, armory progress, levels,
// stat levels and worker counts below 0 are raised to 0; each raise is described in `clamped`
// when given. Members the record does not define are ignored. `record` is only changed when
// the read succeeds. Never throws.
[[nodiscard]] std::optional<std::string> ReadSaveData(const nlohmann::json& json, SaveData& record,
                                                      std::vector<std::string>* clamped = nullptr);
