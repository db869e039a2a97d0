#pragma once

#include "engine/content/AssetDatabase.h"
#include "engine/core/TypeBuilderFwd.h"

namespace DefaultNamespace::Game::Scriptables {

// A pair of balances, shared by reference. Two assets of this type are used: the live balances
// (held by the level's Locator, changed only by the economy) and the default balances that a
// new save record starts with (held by the GameManager). Changed in memory, never written back.
//
// Content: {"type": "DefaultNamespace.Game.Scriptables.StatsCache",
//           "fields": {"Spice": 200, "Metal": 0}}
class StatsCache : public engine::DataAsset {
public:
    static void Reflect(engine::TypeBuilder<StatsCache>& type);

    int Spice = 0;
    int Metal = 0;
};

}  // namespace DefaultNamespace::Game::Scriptables
