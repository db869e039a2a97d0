/*
 * Fills a building's purchase panel and wires its buy button. Initialize writes the texts and
 * picture, adds the click listener and ends in RefreshElements, which enables the button by asking
 * Purchase::CanAfford. A click goes through the listener to UnlockButtonCallBack, which runs the
 * caller's purchase and then tears the panel down. The price is not stored, so a later
 * RefreshElements must be given it again.
 */
#include "Game/UI/PurchasePanelUI.h"

#include <fmt/format.h>

#include "Game/Managers/EventManager.h"
#include "Game/Purchase.h"
#include "Utilities/Extensions.h"
#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Game::UI {

void PurchasePanelUI::Reflect(engine::TypeBuilder<PurchasePanelUI>& type) {
    type.Field("_purchaseButton", &PurchasePanelUI::_purchaseButton)
        .Field("_nameText", &PurchasePanelUI::_nameText)
        .Field("_priceText", &PurchasePanelUI::_priceText)
        .Field("_durationText", &PurchasePanelUI::_durationText)
        .Field("_buildingSprite", &PurchasePanelUI::_buildingSprite);
}

void PurchasePanelUI::Initialize(const std::string& name, int costOfBuild, float duration,
                                 std::function<void()> buttonCallback, engine::Sprite* buildingSprite) {
    if (_buildingSprite) _buildingSprite->SetSprite(buildingSprite);
    if (_nameText) _nameText->SetText(name);
    if (_priceText) _priceText->SetText(Velt::Game::Extensions::KiloFormat(costOfBuild));
    // The cast drops the fraction instead of rounding: 12.9 reads "12s".
    if (_durationText) _durationText->SetText(fmt::format("{}s", static_cast<int>(duration)));
    if (_purchaseButton) {
        // The listener tests this Ref on the click, so it does nothing once the panel is gone.
        engine::Ref<PurchasePanelUI> self = this;
        _purchaseButton->OnClick().AddListener([self, buttonCallback] {
            if (self) self->UnlockButtonCallBack(buttonCallback);
        });
    }
    RefreshElements(costOfBuild);
}

void PurchasePanelUI::RefreshElements(int costOfBuild) {
    if (!_purchaseButton) return;
    _purchaseButton->SetInteractable(Purchase::CanAfford(costOfBuild));
}

void PurchasePanelUI::UnlockButtonCallBack(const std::function<void()>& buttonCallBack) {
    if (buttonCallBack) buttonCallBack();
    ::Game::Managers::EventManager::InvokeOnPopupToggled(this, false);
    // Comes after the announcement because UIPopupTracker answers that by calling Toggle on its
    // current popup; a tween started there on this transform has to be stopped before the object
    // is destroyed.
    engine::Engine::Current().Tweens().KillTarget(&GetTransform());
    engine::Destroy(&GetGameObject());
}

engine::Transform* PurchasePanelUI::PurchaseButton() const { return _purchaseButton ? &_purchaseButton->GetTransform() : nullptr; }

SF_REGISTER_COMPONENT(PurchasePanelUI, "Game.UI.PurchasePanelUI", Popup);

}  // namespace Game::UI
