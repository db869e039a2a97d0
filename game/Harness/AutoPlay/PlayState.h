#pragma once

#include <cstddef>
#include <optional>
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
    bool tent = false;
    bool armory = false;
    int level = 0;  // 0: not bought
    bool available = true;  // bought, or offered for sale by the main base's level
    int price = 0;  // purchase price in Spice
    int workers = 0;
    int maxWorkers = 0;
    StatView duration;
    StatView output;
    StatView speed;  // the tent's workers
    int nukeProgress = 0;   // armory: donated points
    int nukeNeeded = 0;     // armory: points the nuke needs
    int spiceDonation = 0;  // armory: Spice one donation takes
    int metalDonation = 0;  // armory: Metal one donation takes
    bool levelUpOffered = false;
    int levelUpSpice = 0;
    int levelUpMetal = 0;
    bool panelOpen = false;    // its popup is open
    bool levelUpOpen = false;  // its level-up confirmation is open

    [[nodiscard]] bool Bought() const { return level > 0; }
    [[nodiscard]] bool NukeReady() const { return armory && Bought() && nukeNeeded > 0 && nukeProgress >= nukeNeeded; }
};

// Where the tutorial's hand points: a world object's hierarchy path or a UI element's.
struct HandView {
    std::string path;
    bool ui = false;
};

// What the built-in player reads before each action.
struct PlayState {
    int spice = 0;
    int metal = 0;
    int idleWorkers = 0;
    std::vector<BuildingView> buildings;
    int level = 0;  // the level being played
    bool winShown = false;        // the win screen's button can be pressed
    std::optional<HandView> hand;  // the tutorial's hand, while shown
    bool inTutorial = false;       // the tutorial runs: the player only follows the hand
    bool nukeLaunched = false;     // this level's nuke is on its way
};

// Something the player sets out to do to one building.
struct Intent {
    enum class Kind { Buy, Assign, Release, UpgradeDuration, UpgradeOutput, UpgradeSpeed, LevelUp, DonateSpice, DonateMetal, LaunchNuke,
                      NextLevel, FollowHand };
    Kind kind = Kind::Buy;
    std::size_t building = 0;  // index into PlayState::buildings; unused by NextLevel and FollowHand

    bool operator==(const Intent&) const = default;
};

// The one input action that brings the player closer to its intent.
struct Step {
    // ClickWin: the win screen's button. TapHand: where the tutorial's hand points.
    enum class Kind { Wait, TapBuilding, ClickInPanel, ClickInLevelUp, TapGround, ClickWin, TapHand };
    Kind kind = Kind::Wait;
    std::size_t building = 0;
    std::string button;  // for the clicks

    bool operator==(const Step&) const = default;
};

}  // namespace Harness::AutoPlay
