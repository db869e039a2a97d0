#pragma once

#include "engine/core/TypeBuilderFwd.h"

namespace DefaultNamespace::Game::Scriptables {

// One row of a stat table, copied by value. Row i describes level i + 1: the stat's value at
// that level and the Spice price paid to reach it (row 0's price is never charged, since every
// stat starts at level 1). A Stat of exactly -1.0 marks the end of the table: the level before
// it is the last real one.
struct StatConfigData {
    float Stat = 0.0f;
    int UpgradePrice = 0;

    static void Reflect(engine::RecordBuilder<StatConfigData>& r);
};

// The value that marks the end of a stat table.
inline constexpr float kStatTableEnd = -1.0f;

}  // namespace DefaultNamespace::Game::Scriptables
