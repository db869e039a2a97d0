#pragma once

#include "engine/core/TypeBuilderFwd.h"

namespace DefaultNamespace::Game::Scriptables {

// The price of one building level-up, copied by value. A Metal part of 0 means the level-up
// costs Spice only.
struct BuildingMainUpgradePriceConfig {
    int Spice = 0;
    int Metal = 0;

    static void Reflect(engine::RecordBuilder<BuildingMainUpgradePriceConfig>& r);
};

}  // namespace DefaultNamespace::Game::Scriptables
