#pragma once

#include "Game/UI/PurchasePanelUI.h"

namespace Game::UI {

// The armory's purchase panel: the full price ("{0}") and the construction time in the
// general number format ("2.5s"); its name and picture come with its template.
class ArmoryPurchasePanelUI : public PurchasePanelUI {
public:
    static void Reflect(engine::TypeBuilder<ArmoryPurchasePanelUI>& /*type*/) {}

    void Initialize(std::function<void()> buttonCallback, int costOfBuild, float durationToBuild);
};

}  // namespace Game::UI
