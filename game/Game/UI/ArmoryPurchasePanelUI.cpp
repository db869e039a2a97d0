/*
 * Connects the purchase button to the caller's callback and writes the price and building time
 * into the armory's purchase panel.
 */
#include "Game/UI/ArmoryPurchasePanelUI.h"

#include "Utilities/NumberFormat.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Game::UI {

void ArmoryPurchasePanelUI::Initialize(std::function<void()> buttonCallback, int costOfBuild, float durationToBuild) {
    if (_purchaseButton) {
        engine::Ref<ArmoryPurchasePanelUI> self = this;
        // The callback is copied into the listener because the parameter ends with this call. The
        // Ref keeps a late click from reaching a destroyed panel.
        _purchaseButton->OnClick().AddListener([self, buttonCallback] {
            if (self) self->UnlockButtonCallBack(buttonCallback);
        });
    }
    if (_priceText) _priceText->SetText(Velt::Game::NumberFormat::General(costOfBuild));
    if (_durationText) _durationText->SetText(Velt::Game::NumberFormat::General(durationToBuild) + "s");
    RefreshElements(costOfBuild);
}

SF_REGISTER_COMPONENT(ArmoryPurchasePanelUI, "Game.UI.ArmoryPurchasePanelUI", PurchasePanelUI);

}  // namespace Game::UI
