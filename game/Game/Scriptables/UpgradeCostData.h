#pragma once

#include "engine/core/TypeBuilderFwd.h"

namespace DefaultNamespace::Game::Scriptables {

// One entry of the main base's price list: the Spice price of one level-up.
struct UpgradeCostData {
    int Price = 0;

    static void Reflect(engine::RecordBuilder<UpgradeCostData>& r);
};

}  // namespace DefaultNamespace::Game::Scriptables
