/*
 * Fills the base's upgrade panel with the level, the price and the pictures of what the next level
 * makes available. Awake has to come first: it saves each slot's own sprite and adds the single
 * click listener, which looks up the stored callback at every press. Initialize then supplies
 * price, base and, in one overload, the callback, while UpgradeValues updates the texts. Both
 * finish in BuildingSprite, which redraws the slots from what the base answers at that moment.
 */
#include "Game/UI/BaseUpgradePanelUI.h"

#include <utility>

#include <fmt/format.h>

#include "Game/Armory/Armory.h"
#include "Game/Base/Base.h"
#include "Utilities/Extensions.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace Game::UI {

void BaseUpgradePanelUI::Reflect(engine::TypeBuilder<BaseUpgradePanelUI>& type) {
    type.Field("_upgradeButton", &BaseUpgradePanelUI::_upgradeButton)
        .Field("_upgradeCostText", &BaseUpgradePanelUI::_upgradeCostText)
        .Field("_buildingSpriteList", &BaseUpgradePanelUI::_buildingSpriteList);
}

void BaseUpgradePanelUI::Awake() {
    UpgradePanelUI::Awake();
    // A null slot gets a null entry too, so an index means the same slot in both lists. The
    // sprites must be read here, before BuildingSprite overwrites them.
    for (const auto& image : _buildingSpriteList) _authoredSprites.emplace_back(image ? image->Sprite() : nullptr);
    // One listener for the panel's life: the base initialises its one panel again at every level
    // change, which only swaps the callback. The button is part of the panel, so `this` outlives
    // the listener.
    if (_upgradeButton) {
        _upgradeButton->OnClick().AddListener([this] {
            if (_buttonCallback) _buttonCallback();
        });
    }
}

void BaseUpgradePanelUI::Initialize(std::function<void()> buttonCallback, int costOfUpgrade, Building* baseBuilding) {
    _buttonCallback = std::move(buttonCallback);
    Initialize(costOfUpgrade, baseBuilding);
}

void BaseUpgradePanelUI::Initialize(int costOfUpgrade, Building* baseBuilding) {
    if (_upgradeCostText) _upgradeCostText->SetText(fmt::format("{}", costOfUpgrade));
    // The cast gives null for a building that is not a Base; BuildingSprite then returns at once
    // and the slots stay as they are.
    _base = dynamic_cast<Base*>(baseBuilding);
    BuildingSprite();
}

void BaseUpgradePanelUI::UpgradeValues(int level, int costOfUpgrade, bool isMaxed) {
    if (_levelText) _levelText->SetText(fmt::format("Lv.{}", level));
    if (_upgradeCostText) _upgradeCostText->SetText(isMaxed ? std::string("MAX") : Velt::Game::Extensions::KiloFormat(costOfUpgrade));
    BuildingSprite();
}

void BaseUpgradePanelUI::RefreshInteractable(bool interactable) {
    if (_upgradeButton) _upgradeButton->SetInteractable(interactable);
}

void BaseUpgradePanelUI::BuildingSprite() {
    if (!_base) return;
    // Every Spice change lands here while the panel is open or kept.
    _base->CheckWhichBuildingWillBeUnlocked(_unlocks);
    const std::vector<BuildingUpgrade>& next = _unlocks;
    std::size_t slot = 0;
    // Stops at the shorter list: with 2 unlocks and 4 slots, slots 0 and 1 are drawn and 2 and 3
    // hidden below; with 5 unlocks the fifth is not shown.
    for (; slot < next.size() && slot < _buildingSpriteList.size(); ++slot) {
        engine::Image* image = _buildingSpriteList[slot].Get();
        if (image == nullptr) continue;
        image->SetSprite(slot < _authoredSprites.size() ? _authoredSprites[slot].Get() : nullptr);
        const Building* building = next[slot].BuildingToUnlock.Get();
        // A negative level keeps the authored picture set above, as does an armory at level 0. An
        // armory at level 3 shows picture 0, another building at level 3 shows picture 3.
        if (building != nullptr && building->Level >= 0) {
            if (dynamic_cast<const Armory*>(building) != nullptr) {
                if (building->Level > 0) image->SetSprite(building->BuildingSprite(0));
            } else {
                image->SetSprite(building->BuildingSprite(building->Level));
            }
        }
        image->GetGameObject().SetActive(true);
    }
    for (; slot < _buildingSpriteList.size(); ++slot) {
        if (_buildingSpriteList[slot]) _buildingSpriteList[slot]->GetGameObject().SetActive(false);
    }
}

SF_REGISTER_COMPONENT(BaseUpgradePanelUI, "Game.UI.BaseUpgradePanelUI", UpgradePanelUI);

}  // namespace Game::UI
