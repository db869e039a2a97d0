#pragma once

#include <string>

#include "Building.h"
#include "engine/time/Routine.h"

// A building bought for Spice: level 0 means not bought (a purchase popup and a visual marking
// the site as available), 1 and above bought. The model is hidden when the component is created
// and shown by the subclass at the end of its construction.
class UnlockableBuilding : public Building {
public:
    static void Reflect(engine::TypeBuilder<UnlockableBuilding>& type);

    [[nodiscard]] bool IsPurchased() const { return Level > 0; }
    [[nodiscard]] engine::GameObject* UnlockVisual() const { return _unlockVisual.Get(); }
    [[nodiscard]] engine::GameObject* BuildingContent() const { return _buildingContent.Get(); }

    // The purchase, the purchase popup's button action: with at least the purchase price in the
    // live Spice balance, in order: SetLevel(1, false), hide the unlock visual, request
    // -price Spice, light haptic. With less, nothing happens.
    void UIPurchaseButtonCallBack();

    // Hide / show the unlock visual (the main base calls them as it unlocks buildings); a bought
    // building never shows it.
    virtual void CloseBuilding();
    virtual void OpenToBuild();

    // Bought, or offered for sale: its unlock visual shows (or none is authored). The main base
    // decides which unbought buildings are offered.
    [[nodiscard]] bool IsAvailable() const;

    // The name a player reads for the site (its sign, its purchase panel): the authored display
    // name where the kind has one, else the object's name.
    [[nodiscard]] virtual std::string SiteName() const;

    // The tap target's action: hides the tutorial hand; when the building is available and has a
    // popup, focuses the camera on the building, points the hand at the popup's button while the
    // tutorial runs (PointAtPopupButton) and opens the popup.
    void TapCallBack();

protected:
    void Awake() override;

    // While the tutorial runs: the hand points at the purchase popup's buy button (at its
    // centre), so a new player who follows the hand also finds the purchase. Harvesters add
    // their panel's assign button.
    virtual void PointAtPopupButton();

    // Fills the popup when it is the purchase panel (name, price, construction time, picture of
    // the current level, the purchase as its button's action); false for any other popup.
    bool InitializePurchasePanel(const std::string& name);

    // Takes pool `poolId` (PoolIds) of the level's scene object pool at the building's position; null
    // without a locator or pool.
    engine::GameObject* SpawnEffect(int poolId) const;
    // The construction on screen: dust for `duration` seconds, then a burst and the content
    // shown. With `scaleIn` the content is shrunk to nothing meanwhile and scales up over 0.5 s.
    engine::Routine PlayConstruction(float duration, bool scaleIn = true);

    engine::Ref<engine::GameObject> _buildingContent;
    engine::Ref<engine::GameObject> _unlockVisual;
};
