#pragma once

#include <string_view>
#include <vector>

#include "Building.h"
#include "Game/Base/BuildingUpgrade.h"
#include "engine/time/Routine.h"

namespace Game::UI {
class BaseUpgradePanelUI;
}  // namespace Game::UI
namespace DefaultNamespace::Game::Scriptables {
class MainBaseScriptable;
}

// The main base at the centre of a level. Never bought: it starts at level 1 and levels up for
// Spice alone. Each level shows one more piece of the base (the newest pops in) and makes the
// buildings of that level's row in the unlock table available (their unlock visuals show).
//
// First frame: the level is restored (StartLevel 1 without a save entry), pieces 0 .. Level-1
// show, then every building of another level hides its unlock visual and every building of
// this level or below shows it. A bought building keeps its unlock visual hidden whichever of
// the two first frames runs first (UnlockableBuilding::OpenToBuild).
//
// The base keeps one panel for its whole life: a level change re-initialises the panel it has,
// so an open panel stays open and shows the new level (the panel's button holds only the
// latest listener).
class Base : public Building {
public:
    static void Reflect(engine::TypeBuilder<Base>& type);

    Base() { SetStartLevel(1); }

    [[nodiscard]] bool IsMaxed() const;
    // 0 when maxed; otherwise the price of the next level.
    [[nodiscard]] int NextUpgradePrice() const;
    [[nodiscard]] bool HasAvailableUpgrade(int currentSpice) const { return currentSpice >= NextUpgradePrice(); }
    [[nodiscard]] DefaultNamespace::Game::Scriptables::MainBaseScriptable* MainBaseScriptable() const;
    [[nodiscard]] const std::vector<BuildingUpgrade>& BuildingUpgrades() const { return _buildingUpgrades; }

    void SetLevel(int newLevel, bool fromSave) override;
    void CreateUI(std::string_view type) override;
    void InitializeUI() override;
    void HandleSpiceUpdated(int spice) override;
    void HandleMetalUpdated(int metal) override;

    // The level-up bought with Spice (equal suffices); below MaxLevel only. Refreshes the panel
    // first whatever happens.
    void Upgrade();
    // Only when the popup is the base panel: the button (not maxed and affordable with the live
    // balances, which `spice` was broadcast from), the level, the price or "MAX", the pictures.
    void RefreshUI(int spice);
    // The rows tied to the next level, in table order.
    [[nodiscard]] std::vector<BuildingUpgrade> CheckWhichBuildingWillBeUnlocked() const;
    // The same rows into `next` (cleared first), which keeps its room for the next call.
    void CheckWhichBuildingWillBeUnlocked(std::vector<BuildingUpgrade>& next) const;
    // Hides the unlock visual of every row of another level than the base's.
    void CloseBuilding();
    // fromSave: shows the rows at the base's level or below; otherwise only those at its level.
    void OpenBuilding(bool fromSave);
    // The tap target's action: hides the tutorial hand; with a panel, focuses the camera and
    // opens it.
    void TapCallBack();

    // Pops in the newest piece: 0.2 s at zero scale, then back to its scale over 0.4 s.
    engine::Routine BuildingScale();

protected:
    void Start() override;

private:
    // The price of going from `level` to the next, 0 past the table.
    [[nodiscard]] int PriceAt(int level) const;
    void ShowPieces();

    engine::Ref<DefaultNamespace::Game::Scriptables::MainBaseScriptable> _mainBaseScriptable;
    engine::Ref<::Game::UI::BaseUpgradePanelUI> _panelWithCallback;  // the panel last given Upgrade as its callback
    std::vector<engine::Ref<engine::GameObject>> _buildingLevelObjects;
    std::vector<BuildingUpgrade> _buildingUpgrades;
};
