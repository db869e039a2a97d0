#include "MainSystem/SaveLoad/SaveData.h"

#include "Game/Scriptables/StatsCache.h"
#include "engine/services/JsonOptional.h"
#include "engine/services/Log.h"

PlayerData::PlayerData(const DefaultNamespace::Game::Scriptables::StatsCache* statsCache, int armoryDonationProgress,
                       std::optional<std::map<int, int>> workstationLevels,
                       std::optional<std::map<int, HarvesterData>> harvesterStatData,
                       std::optional<std::map<int, int>> tentStatData)
    : ArmoryDonationProgress(armoryDonationProgress),
      WorkstationLevels(std::move(workstationLevels)),
      HarvesterStatData(std::move(harvesterStatData)),
      TentStatData(std::move(tentStatData)) {
    if (statsCache == nullptr) {
        engine::Log::Error("A player record needs a balances asset (StatsCache); starting with 0 Spice and 0 Metal");
        return;
    }
    Spice = statsCache->Spice;
    Metal = statsCache->Metal;
}

void to_json(nlohmann::json& json, const HarvesterData& data) {
    json = {{"WorkerCount", data.WorkerCount},
            {"OutputStatLevel", data.OutputStatLevel},
            {"DurationStatLevel", data.DurationStatLevel}};
}

void from_json(const nlohmann::json& json, HarvesterData& data) {
    json.at("WorkerCount").get_to(data.WorkerCount);
    json.at("OutputStatLevel").get_to(data.OutputStatLevel);
    json.at("DurationStatLevel").get_to(data.DurationStatLevel);
}

void to_json(nlohmann::json& json, const PlayerData& data) {
    json = {{"Spice", data.Spice}, {"Metal", data.Metal}, {"ArmoryDonationProgress", data.ArmoryDonationProgress}};
    engine::WriteOptional(json, "WorkstationLevels", data.WorkstationLevels);
    engine::WriteOptional(json, "HarvesterStatData", data.HarvesterStatData);
    engine::WriteOptional(json, "TentStatData", data.TentStatData);
}

void from_json(const nlohmann::json& json, PlayerData& data) {
    json.at("Spice").get_to(data.Spice);
    json.at("Metal").get_to(data.Metal);
    json.at("ArmoryDonationProgress").get_to(data.ArmoryDonationProgress);
    engine::ReadOptional(json, "WorkstationLevels", data.WorkstationLevels);
    engine::ReadOptional(json, "HarvesterStatData", data.HarvesterStatData);
    engine::ReadOptional(json, "TentStatData", data.TentStatData);
}

void to_json(nlohmann::json& json, const SaveData& data) {
    json = {{"Level", data.Level}, {"PlayerData", data.PlayerData}};
}

void from_json(const nlohmann::json& json, SaveData& data) {
    json.at("Level").get_to(data.Level);
    json.at("PlayerData").get_to(data.PlayerData);
}
