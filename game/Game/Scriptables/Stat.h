#pragma once

#include <utility>
#include <vector>

#include "Game/Scriptables/StatConfigData.h"
#include "Utilities/ListAt.h"
#include "engine/content/AssetDatabase.h"
#include "engine/core/TypeBuilderFwd.h"

namespace DefaultNamespace::Game::Scriptables {

using StatConfigRows = std::vector<StatConfigData>;

// One upgradeable stat of one building: its current level (1-based) and its level table.
//
// Table convention: the value in force at level L is row L - 1's Stat; raising the stat from L
// to L + 1 costs row L's UpgradePrice and sets the value to row L's Stat; a row whose Stat is
// exactly -1.0 marks level L as the last one. Tables hold one row more than the real levels.
// Each building owns its own Stat assets: two buildings sharing one would share its level.
//
// Level changes live in memory for the run; the save record carries them across runs.
class Stat : public engine::DataAsset {
public:
    static void Reflect(engine::TypeBuilder<Stat>& type);

    [[nodiscard]] int Level() const { return _level; }
    void SetLevel(int level) { _level = level; }
    [[nodiscard]] const StatConfigRows& StatConfigData() const { return _statConfigData; }
    void SetStatConfigData(StatConfigRows rows) { _statConfigData = std::move(rows); }
    // Row `row` of the table, or null outside it.
    [[nodiscard]] const StatConfigRows::value_type* Row(int row) const { return EntryAt(_statConfigData, row); }
    // The value in force at the stat's own level (row Level - 1); 0 outside the table.
    [[nodiscard]] float ValueInForce() const {
        const auto* row = Row(_level - 1);
        return row != nullptr ? row->Stat : 0.0f;
    }
    // The first row before the end of the table whose value is not above `above` and at most
    // `atMost`, or -1 when every real level's value is (for stats the game divides or waits by).
    [[nodiscard]] int FirstRowOutside(float above, float atMost) const;

    // Base and growth of the price generator.
    [[nodiscard]] float BaseCost() const { return _baseCost; }
    void SetBaseCost(float baseCost) { _baseCost = baseCost; }
    [[nodiscard]] float Exponent() const { return _exponent; }
    void SetExponent(float exponent) { _exponent = exponent; }
    // Base and growth of the value generator.
    [[nodiscard]] float StatBaseCost() const { return _statBaseCost; }
    void SetStatBaseCost(float statBaseCost) { _statBaseCost = statBaseCost; }
    [[nodiscard]] float StatExponent() const { return _statExponent; }
    void SetStatExponent(float statExponent) { _statExponent = statExponent; }

    // Authoring operations (the running game never calls them). Both grow the table with
    // default rows up to `count` rows, then fill one column of rows 0 .. count - 1 with the
    // geometric generator (GeneratorMath::GeometricTerm); rows past `count` and the other
    // column keep their values. A count of 0 or less changes nothing.
    //   UpgradePrice: UpgradePrice = BaseCost * exponent^i.
    //   SetStat:      Stat = StatBaseCost * StatExponent^i (whole numbers, as floats).
    void UpgradePrice(int count);
    void SetStat(int count);
    // Level = 1.
    void ResetLevel();

private:
    void GrowTo(int count);

    int _level = 1;
    StatConfigRows _statConfigData;
    float _baseCost = 0.0f;
    float _exponent = 1.5f;
    float _statBaseCost = 0.0f;
    float _statExponent = 0.0f;
};

}  // namespace DefaultNamespace::Game::Scriptables
