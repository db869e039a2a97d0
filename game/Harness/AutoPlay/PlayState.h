#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Harness::AutoPlay {

// One upgradeable stat as the built-in player sees it.
struct StatView {
    int level = 1;
    int cap = 0;         // highest level the building's level allows
    int nextPrice = -1;  // Spice for the next level; -1 when there is none to buy

    [[nodiscard]] bool CanRaise() const { return level < cap && nextPrice >= 0; }
};

// One building as the built-in player sees it.
struct BuildingView {
    std::string name;  // object name, used in milestones
    std::string path;  // hierarchy path, where the player taps
    bool harvester = false;
    int level = 0;  // 0: not bought
    bool available = true;  // bought, or offered for sale by the main base's level
    int price = 0;  // purchase price in Spice
    int workers = 0;
    int maxWorkers = 0;
    StatView duration;
    StatView output;
    bool levelUpOffered = false;
    int levelUpSpice = 0;
    int levelUpMetal = 0;
    bool panelOpen = false;    // its popup is open
    bool levelUpOpen = false;  // its level-up confirmation is open

    [[nodiscard]] bool Bought() const { return level > 0; }
};

// What the built-in player reads before each action.
struct PlayState {
    int spice = 0;
    int metal = 0;
    int idleWorkers = 0;
    std::vector<BuildingView> buildings;
};

// Something the player sets out to do to one building.
struct Intent {
    enum class Kind { Buy, Assign, Release, UpgradeDuration, UpgradeOutput, LevelUp };
    Kind kind = Kind::Buy;
    std::size_t building = 0;  // index into PlayState::buildings

    bool operator==(const Intent&) const = default;
};

// The one input action that brings the player closer to its intent.
struct Step {
    enum class Kind { Wait, TapBuilding, ClickInPanel, ClickInLevelUp, TapGround };
    Kind kind = Kind::Wait;
    std::size_t building = 0;
    std::string button;  // for the clicks

    bool operator==(const Step&) const = default;
};

}  // namespace Harness::AutoPlay
