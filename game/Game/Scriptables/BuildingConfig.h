#pragma once

#include <utility>
#include <vector>

#include "Game/Scriptables/BuildingMainUpgradePriceConfig.h"
#include "engine/content/AssetDatabase.h"
#include "engine/core/TypeBuilderFwd.h"

namespace DefaultNamespace::Game::Scriptables {

// Limits and prices of one building type, read-only while the game runs (buildings of one type
// may share it). Lists are indexed by building level B - 1:
//   WorkerAmount[B - 1]        worker capacity at level B (entry 0 also before purchase)
//   MaxLevels[B - 1]           highest stat level allowed at level B; entries increase with B
//   MainUpgradePricing[B - 1]  price of raising the building from B to B + 1
// Authored tables must cover every level play can reach; nothing here checks an index.
class BuildingConfig : public engine::DataAsset {
public:
    static void Reflect(engine::TypeBuilder<BuildingConfig>& type);

    [[nodiscard]] int MaxLevel() const { return _maxLevel; }
    void SetMaxLevel(int maxLevel) { _maxLevel = maxLevel; }
    [[nodiscard]] const std::vector<int>& WorkerAmount() const { return _workerAmount; }
    void SetWorkerAmount(std::vector<int> workerAmount) { _workerAmount = std::move(workerAmount); }
    [[nodiscard]] const std::vector<unsigned>& MaxLevels() const { return _maxLevels; }
    void SetMaxLevels(std::vector<unsigned> maxLevels) { _maxLevels = std::move(maxLevels); }
    [[nodiscard]] const std::vector<BuildingMainUpgradePriceConfig>& MainUpgradePricing() const { return _mainUpgradePricing; }
    void SetMainUpgradePricing(std::vector<BuildingMainUpgradePriceConfig> pricing) { _mainUpgradePricing = std::move(pricing); }

private:
    int _maxLevel = 0;
    std::vector<int> _workerAmount;
    std::vector<unsigned> _maxLevels;
    std::vector<BuildingMainUpgradePriceConfig> _mainUpgradePricing;
};

}  // namespace DefaultNamespace::Game::Scriptables
