#pragma once

#include <utility>
#include <vector>

#include "Game/Scriptables/UpgradeCostData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/core/TypeBuilderFwd.h"

namespace DefaultNamespace::Game::Scriptables {

// The main base's highest level and its level-up prices. UpgradeCostList[B] is the Spice price
// of raising the base from level B to B + 1 (the base starts at 1, so entry 0 is never
// charged); the base counts as maxed at level B when the list holds exactly B + 1 entries.
class MainBaseScriptable : public engine::DataAsset {
public:
    static void Reflect(engine::TypeBuilder<MainBaseScriptable>& type);

    [[nodiscard]] int MaxLevel() const { return _maxLevel; }
    void SetMaxLevel(int maxLevel) { _maxLevel = maxLevel; }
    [[nodiscard]] const std::vector<UpgradeCostData>& UpgradeCostList() const { return _upgradeCostList; }
    void SetUpgradeCostList(std::vector<UpgradeCostData> list) { _upgradeCostList = std::move(list); }
    [[nodiscard]] float BaseCost() const { return _baseCost; }
    void SetBaseCost(float baseCost) { _baseCost = baseCost; }
    [[nodiscard]] float Exponent() const { return _exponent; }
    void SetExponent(float exponent) { _exponent = exponent; }

    // Authoring operation (the running game never calls it): grows the list with Price-0
    // entries up to `count`, then sets the Price of entries 0 .. count - 1 to
    // BaseCost * exponent^i (GeneratorMath::GeometricTerm). Entries past `count` keep their
    // prices; a count of 0 or less changes nothing.
    void UpgradePrice(int count);

private:
    int _maxLevel = 0;
    std::vector<UpgradeCostData> _upgradeCostList;
    float _baseCost = 0.0f;
    float _exponent = 1.5f;
};

}  // namespace DefaultNamespace::Game::Scriptables
