/*
 * Drives a bought tent's upgrade panel, from the speed row through to the tent's level-up.
 * Initialize stores the tent and its speed stat, sets up the row and calls RefreshValues, which
 * also runs after each upgrade made here. RefreshValues ends in UpgradeButtonToggle, which decides
 * whether the level-up is offered and makes the confirmation popup when it is needed. Confirming
 * there leads to UpgradeButtonCallback, which levels the tent and removes the popup, so the next
 * offer makes a new one.
 */
#include "Game/UI/TentUpgradePanelUI.h"

#include <fmt/format.h>

#include "App/AppModules/HapticManager.h"
#include "Game/Scriptables/BuildingConfig.h"
#include "Game/Scriptables/Stat.h"
#include "Game/Tent/Tent.h"
#include "Game/UI/HarvesterMainUpgradePopup.h"
#include "Game/UI/UpgradeLine.h"
#include "Locator.h"
#include "Utilities/ListAt.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Game::UI {

void TentUpgradePanelUI::Reflect(engine::TypeBuilder<TentUpgradePanelUI>& type) {
    type.Field("_houseCapacityText", &TentUpgradePanelUI::_houseCapacityText)
        .Field("_upgradeButton", &TentUpgradePanelUI::_upgradeButton)
        .Field("_houseCapacityList", &TentUpgradePanelUI::_houseCapacityList);
}

HarvesterMainUpgradePopup* TentUpgradePanelUI::MainUpgradePopup() const { return _mainUpgradePopup.Get(); }

void TentUpgradePanelUI::Awake() {
    Popup::Awake();
    _upgradeLine = GetGameObject().GetComponentInChildren<UpgradeLine>(true);
    // All icons start hidden; SetWorkerImageState shows them one by one.
    for (const auto& icon : _houseCapacityList) {
        if (icon) icon->SetActive(false);
    }
}

void TentUpgradePanelUI::Initialize(Tent* tent, bool isPlus) {
    _tent = tent;
    _movementSpeedStat = tent != nullptr ? tent->MovementSpeedStat() : nullptr;
    if (_upgradeLine) {
        engine::Ref<TentUpgradePanelUI> self = this;
        // Has to precede RefreshValues: the row's RefreshMethod returns early until it has been
        // given a building and a stat.
        _upgradeLine->Initialize(tent, [self] { if (self) self->WorkerUpgradeButtonCallback(); }, _movementSpeedStat.Get(), isPlus, nullptr);
    }
    RefreshValues();
}

void TentUpgradePanelUI::RefreshValues() {
    if (!_tent) return;
    if (_levelText) _levelText->SetText(fmt::format("Lv.{}", _tent->Level));
    if (_upgradeLine && _tent->BuildingConfig()) _upgradeLine->RefreshMethod(_tent->BuildingConfig()->MaxLevels(), false);
    // Refreshes a popup left from an earlier pass; one made by the toggle below gets its values
    // from its own Initialize.
    if (_mainUpgradePopup) _mainUpgradePopup->RefreshValues(_tent.Get());
    UpgradeButtonToggle();
}

void TentUpgradePanelUI::UpgradeButtonToggle() {
    if (!_tent || !_tent->BuildingConfig() || !_movementSpeedStat) return;
    const auto* config = _tent->BuildingConfig();
    const int level = _tent->Level;
    // The cap list is indexed from 0 and tent levels from 1. With caps [5, 10, 15], a level 1 tent
    // is offered the level-up from speed level 5, a level 2 tent from 10. At MaxLevel nothing is
    // offered, whatever the speed.
    const bool offered =
        _movementSpeedStat->Level() >= static_cast<int>(ValueAt(config->MaxLevels(), level - 1)) && level < config->MaxLevel();
    // An existing popup is kept, so repeated refreshes during one offer do not stack up copies.
    if (offered && !_mainUpgradePopup) {
        const Locator* locator = Locator::Instance();
        if (locator != nullptr && locator->harvesterMainUpgradePopup) {
            engine::GameObject* copy = engine::Instantiate(*locator->harvesterMainUpgradePopup, locator->FloatingUIParent.Get(), false);
            if (copy != nullptr) _mainUpgradePopup = copy->GetComponent<HarvesterMainUpgradePopup>();
        }
        if (_mainUpgradePopup) {
            engine::Ref<HarvesterMainUpgradePopup> popup = _mainUpgradePopup;
            if (_upgradeButton) {
                // Every offer after a level-up brings a new popup, so the listener bound to the
                // previous one is dropped before this one is added.
                _upgradeButton->OnClick().RemoveAllListeners();
                _upgradeButton->OnClick().AddListener([popup] { if (popup) popup->Toggle(true, false, nullptr); });
            }
            popup->Toggle(false, true, nullptr);
            engine::Ref<TentUpgradePanelUI> self = this;
            // Sprite indices run one behind the levels: at level 1 the popup gets sprites 0 and 1
            // with levels 1 and 2.
            popup->Initialize(_tent.Get(), [self] { if (self) self->UpgradeButtonCallback(); }, _tent->BuildingSprite(level - 1),
                              _tent->BuildingSprite(level), level, level + 1);
        }
    }
    if (_upgradeButton) _upgradeButton->SetInteractable(offered);
}

void TentUpgradePanelUI::WorkerUpgradeButtonCallback() {
    if (!_tent) return;
    Velt::App::Managers::HapticManager::PlayLightHaptic();
    _tent->WorkerMovementSpeedUpgrade();
    RefreshValues();
}

void TentUpgradePanelUI::UpgradeButtonCallback() {
    if (!_tent) return;
    Velt::App::Managers::HapticManager::PlayLightHaptic();
    _tent->BuildingUpgrade();
    // Blocks the button even when the toggle inside RefreshValues returns early for want of a
    // config or stat.
    if (_upgradeButton) _upgradeButton->SetInteractable(false);
    RefreshValues();
    if (!_mainUpgradePopup) return;
    if (!_mainUpgradePopup->IsOn()) {
        // Already closed: nothing to animate, it goes at once.
        engine::Destroy(&_mainUpgradePopup->GetGameObject());
        _mainUpgradePopup.Reset();
        return;
    }
    engine::Ref<TentUpgradePanelUI> self = this;
    engine::Ref<HarvesterMainUpgradePopup> popup = _mainUpgradePopup;
    // The popup is captured by its own Ref so that it is destroyed even if this panel goes during
    // the close. The member is reset only then; until that moment UpgradeButtonToggle sees a popup
    // and makes no second one.
    popup->Toggle(false, false, [self, popup] {
        if (popup) engine::Destroy(&popup->GetGameObject());
        if (self) self->_mainUpgradePopup.Reset();
    });
}

void TentUpgradePanelUI::SetWorkerImageState(bool state, int counter) {
    if (const auto* icon = EntryAt(_houseCapacityList, counter - 1); icon != nullptr && *icon) (*icon)->SetActive(state);
    // The capacity is the last WorkerAmount entry, not the current level's: with [2, 4, 6] the
    // third worker gives "3/6". Without a tent, a config or entries it is 0.
    const int capacity = _tent && _tent->BuildingConfig() && !_tent->BuildingConfig()->WorkerAmount().empty()
                             ? _tent->BuildingConfig()->WorkerAmount().back()
                             : 0;
    if (_houseCapacityText) _houseCapacityText->SetText(fmt::format("{}/{}", counter, capacity));
}

SF_REGISTER_COMPONENT(TentUpgradePanelUI, "Game.UI.TentUpgradePanelUI", UpgradePanelUI);

}  // namespace Game::UI
