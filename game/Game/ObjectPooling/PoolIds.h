#pragma once

namespace Velt::Game {

// The ids the level's pools are authored with (content/scenes, the pools' "id" fields). Code
// spawns by these names only, so an id changes here and in the content, nowhere else.
struct PoolIds {
    PoolIds() = delete;

    // The scene object pool: effect objects.
    static constexpr int BuildingEffect = 0;    // one-shot burst of a purchase or level-up
    static constexpr int ConstructionDust = 1;  // dust while a building is built
    static constexpr int MainBaseUpgrade = 2;   // the main base's level-up effect

    // The component pool.
    static constexpr int Worker = 0;
    static constexpr int IncomeText = 10;  // the "+N" over a worker that delivers
};

}  // namespace Velt::Game
