#pragma once

#include <string_view>

#include "Game/UnlockableBuilding.h"
#include "engine/time/Routine.h"

// The building through which a level is won. Bought for Spice like the others; once built it
// takes donations: each Spice or Metal donation adds a fixed number of points to the nuke's
// progress and takes a fixed amount of the resource. The donate panel offers the nuke once the
// progress reaches the amount needed. The progress is kept in the save record.
class Armory : public UnlockableBuilding {
public:
    static void Reflect(engine::TypeBuilder<Armory>& type);

    [[nodiscard]] int CurrentAmount() const { return _currentAmount; }
    [[nodiscard]] int AmountNeededForNuke() const { return _amountNeededForNuke; }
    // What one donation takes of each resource.
    [[nodiscard]] int SpiceDonationPrice() const { return _amountReducedFromSpice; }
    [[nodiscard]] int MetalDonationPrice() const { return _amountReducedFromMetal; }

    // One donation: with a positive live balance (not one that covers the reduction, so the
    // balance may end below zero) the progress grows and the resource is requested off.
    // Otherwise nothing happens.
    void DonateSpice();
    void DonateMetal();

    // The level as every building restores it; then, when launched through the persistent
    // scene, the progress from the record; a donate panel is brought up to date.
    void LoadFromSave() override;
    void SetLevel(int newLevel, bool fromSave) override;
    void CreateUI(std::string_view type) override;
    void InitializeUI() override;
    // The tap target's action: with a popup, focuses the camera and opens it.
    void TapCallBack();

    // fromSave: the content shows at once. A purchase: dust for `duration` seconds, then a
    // burst and the content shows.
    engine::Routine BuildingConstruction(float duration, bool fromSave);

private:
    int _amountNeededForNuke = 100;
    int _amountGivenForSpice = 0;
    int _amountReducedFromSpice = 0;
    int _amountGivenForMetal = 0;
    int _amountReducedFromMetal = 0;
    int _currentAmount = 0;
};
