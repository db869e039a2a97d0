/*
 * Shows one harvester's stats and drives its level-up. Initialize stores the stats, copies the
 * assign panel and gives the two upgrade rows their callbacks; RefreshValues then redraws the
 * panel from the harvester's current level and stat levels. It also runs UpgradeButtonToggle,
 * which makes the confirmation popup once a level-up is offered. Confirming there leads to
 * UpgradeButtonCallback, which upgrades the building, refreshes again and disposes of the popup.
 * Initialize has to come first: without a harvester, RefreshValues and the button callbacks return
 * at once.
 */
#include "Game/UI/HarvesterUpgradePanelUI.h"

#include <fmt/format.h>

#include "App/AppModules/HapticManager.h"
#include "Game/Harvester/Harvester.h"
#include "Game/Scriptables/BuildingConfig.h"
#include "Game/Scriptables/FloatVariable.h"
#include "Game/Scriptables/Stat.h"
#include "Game/UI/AssignPanel.h"
#include "Game/UI/HarvesterMainUpgradePopup.h"
#include "Game/UI/UpgradeLine.h"
#include "Locator.h"
#include "Utilities/ListAt.h"
#include "Utilities/NumberFormat.h"
#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

using DefaultNamespace::Game::Scriptables::FloatVariable;
using DefaultNamespace::Game::Scriptables::Stat;

namespace Game::UI {

namespace {
constexpr float kBarSeconds = 0.3f;

// The caps are unsigned; the cast keeps the level comparisons and the bar's subtractions in signed
// arithmetic. The index counts from 0, so building level 1 reads index 0.
int CapAt(const std::vector<unsigned>& caps, int index) { return static_cast<int>(ValueAt(caps, index)); }
}  // namespace

// The references filled at run time (the stats, the harvester, the assign panel copy, the worker
// row and the confirmation popup) are left out: Initialize and UpgradeButtonToggle set them.
void HarvesterUpgradePanelUI::Reflect(engine::TypeBuilder<HarvesterUpgradePanelUI>& type) {
    type.Field("_outPutImage", &HarvesterUpgradePanelUI::_outPutImage)
        .Field("_outPutText", &HarvesterUpgradePanelUI::_outPutText)
        .Field("_durationText", &HarvesterUpgradePanelUI::_durationText)
        .Field("_nameText", &HarvesterUpgradePanelUI::_nameText)
        .Field("_upgradePanelParent", &HarvesterUpgradePanelUI::_upgradePanelParent)
        .Field("_assignPanelTemplate", &HarvesterUpgradePanelUI::_assignPanelTemplate)
        .Field("_durationUpgradeLine", &HarvesterUpgradePanelUI::_durationUpgradeLine)
        .Field("_productionUpgradeLine", &HarvesterUpgradePanelUI::_productionUpgradeLine)
        .Field("_upgradeButton", &HarvesterUpgradePanelUI::_upgradeButton)
        .Field("_upgradeRedCircleObj", &HarvesterUpgradePanelUI::_upgradeRedCircleObj)
        .Field("_progressBar", &HarvesterUpgradePanelUI::_progressBar);
}

// The return type is written in full because inside this class the plain name AssignPanel means
// this method. The result is null until Initialize has made the copy.
Game::UI::AssignPanel* HarvesterUpgradePanelUI::AssignPanel() const { return _assignPanel.Get(); }
HarvesterMainUpgradePopup* HarvesterUpgradePanelUI::MainUpgradePopup() const { return _harvesterMainUpgradePopup.Get(); }

void HarvesterUpgradePanelUI::Initialize(const std::string& name, int amountOfWorkers, Harvester* harvester,
                                         FloatVariable* durationStat, FloatVariable* outStat, Stat* statDuration,
                                         Stat* outputStat) {
    if (_nameText) _nameText->SetText(name);
    _durationStat = durationStat;
    _outputStat = outStat;
    _durationStats = statDuration;
    _outputStats = outputStat;
    if (_outPutImage && harvester != nullptr) _outPutImage->SetSprite(harvester->OutputImage());
    if (_assignPanelTemplate) {
        // The panel works on its own copy of the template. The worker row is looked up here,
        // before AssignPanel::Initialize below receives it as the parent of the worker icons.
        engine::GameObject* copy = engine::Instantiate(*_assignPanelTemplate, _upgradePanelParent.Get(), false);
        if (copy != nullptr) {
            copy->SetActive(true);
            if (auto* row = copy->GetComponentInChildren<engine::HorizontalLayoutGroup>(true)) _workerImageParent = &row->GetTransform();
            _assignPanel = copy->GetComponentInChildren<Game::UI::AssignPanel>(true);
        }
    }
    _harvester = harvester;
    if (_assignPanel) {
        _assignPanel->Initialize(amountOfWorkers, _workerImageParent.Get(), harvester);
        _assignPanel->CheckFromSave();
    }
    // The row callbacks hold a Ref and test it, so a click that arrives after this panel is gone
    // does nothing.
    engine::Ref<HarvesterUpgradePanelUI> self = this;
    if (_durationUpgradeLine) {
        _durationUpgradeLine->Initialize(harvester, [self] { if (self) self->DurationUpgradeButtonCallback(); }, statDuration, true, nullptr);
    }
    if (_productionUpgradeLine) {
        _productionUpgradeLine->Initialize(harvester, [self] { if (self) self->ProductionUpgradeButtonCallback(); }, outputStat, false,
                                           harvester != nullptr ? harvester->OutputImage() : nullptr);
    }
    // Comes last because it reads the harvester, the stats and the rows set above.
    RefreshValues();
}

void HarvesterUpgradePanelUI::RefreshValues() {
    if (!_harvester || !_harvester->BuildingConfig()) return;
    const auto& caps = _harvester->BuildingConfig()->MaxLevels();
    const int level = _harvester->Level;
    // A cap counts for one stat and the bar adds up two, hence the doubling. With caps 5 and 10,
    // building level 2 spans 10 to 20, and stat levels 7 and 6 give (13 - 10) / (20 - 10) = 0.3.
    // Level 1 has no earlier cap, so it starts at 0 instead of reading index -1.
    const int previous = level == 1 ? 0 : 2 * CapAt(caps, level - 2);
    if (_durationUpgradeLine) _durationUpgradeLine->RefreshMethod(caps, true);
    if (_productionUpgradeLine) _productionUpgradeLine->RefreshMethod(caps, false);
    const int statLevels = (_durationStats ? _durationStats->Level() : 0) + (_outputStats ? _outputStats->Level() : 0);
    ProgressBarHarvester(statLevels, 2 * CapAt(caps, level - 1), previous);
    // Runs before the popup's own refresh, so a popup created by this call is refreshed in the
    // same pass.
    UpgradeButtonToggle();
    if (_harvesterMainUpgradePopup) _harvesterMainUpgradePopup->RefreshValues(_harvester.Get());
    if (_outPutText && _outputStat) _outPutText->SetText(Velt::Game::NumberFormat::General(_outputStat->Value()));
    if (_durationText && _durationStat) _durationText->SetText(Velt::Game::NumberFormat::General(_durationStat->Value()) + "s");
    // _levelText is inherited, which is why it is missing from Reflect above.
    if (_levelText) _levelText->SetText(fmt::format("Lv.{}", level));
}

void HarvesterUpgradePanelUI::ProgressBarHarvester(int currentLevel, int maxLevel, int previousMaxLevel) {
    // Equal bounds would divide by zero below; the bar then keeps its present fill.
    if (!_progressBar || maxLevel == previousMaxLevel) return;
    // A fill still running from an earlier refresh is stopped first, so two tweens do not write
    // the same bar.
    engine::Engine::Current().Tweens().KillTarget(_progressBar.Get());
    engine::TweenFillAmount(*_progressBar, static_cast<float>(currentLevel - previousMaxLevel) / static_cast<float>(maxLevel - previousMaxLevel),
                            kBarSeconds);
}

void HarvesterUpgradePanelUI::UpgradeButtonToggle() {
    if (!_harvester || !_harvester->BuildingConfig() || !_durationStats || !_outputStats) return;
    const auto* config = _harvester->BuildingConfig();
    const int level = _harvester->Level;
    // Both stats must stand exactly at the cap. With a cap of 5, levels 5 and 5 qualify while 5
    // and 4 do not; at the building's MaxLevel nothing is offered, whatever the stats are.
    const bool offered = _durationStats->Level() == _outputStats->Level() &&
                         _durationStats->Level() == CapAt(config->MaxLevels(), level - 1) && level < config->MaxLevel();
    // An existing popup is kept, so repeated refreshes neither stack copies nor add a second click
    // listener.
    if (offered && !_harvesterMainUpgradePopup) {
        const Locator* locator = Locator::Instance();
        if (locator != nullptr && locator->harvesterMainUpgradePopup) {
            engine::GameObject* copy = engine::Instantiate(*locator->harvesterMainUpgradePopup, locator->FloatingUIParent.Get(), false);
            if (copy != nullptr) _harvesterMainUpgradePopup = copy->GetComponent<HarvesterMainUpgradePopup>();
        }
        if (_harvesterMainUpgradePopup) {
            engine::Ref<HarvesterMainUpgradePopup> popup = _harvesterMainUpgradePopup;
            if (_upgradeButton) {
                _upgradeButton->OnClick().RemoveAllListeners();
                _upgradeButton->OnClick().AddListener([popup] { if (popup) popup->Toggle(true, false, nullptr); });
            }
            // The popup starts open, so it is closed instantly before it is filled; the upgrade
            // button's listener opens it later.
            popup->Toggle(false, true, nullptr);
            engine::Ref<HarvesterUpgradePanelUI> self = this;
            // Sprites are indexed from 0 and the shown levels from 1: at level 3 the popup gets
            // sprites 2 and 3 with the numbers 3 and 4.
            popup->Initialize(_harvester.Get(), [self] { if (self) self->UpgradeButtonCallback(); },
                              _harvester->BuildingSprite(level - 1), _harvester->BuildingSprite(level), level, level + 1);
        }
    }
    if (_upgradeButton) _upgradeButton->SetInteractable(offered);
    if (_upgradeRedCircleObj) _upgradeRedCircleObj->SetActive(offered);
}

// Runs from the popup's confirm button. The building is upgraded before RefreshValues, so the
// caps, the bar and the offer are worked out for the level it has afterwards.
void HarvesterUpgradePanelUI::UpgradeButtonCallback() {
    if (!_harvester) return;
    Velt::App::Managers::HapticManager::PlayLightHaptic();
    _harvester->BuildingUpgrade();
    // Not the last word on the button: RefreshValues goes through UpgradeButtonToggle, which sets
    // it again from the offer.
    if (_upgradeButton) _upgradeButton->SetInteractable(false);
    RefreshValues();
    // Passes the difference, not the full maximum: with a maximum of 5 and a Counter of 3 the
    // panel receives 2.
    if (_assignPanel) _assignPanel->Initialize(_harvester->MaxWorkerAmount() - _assignPanel->Counter, _workerImageParent.Get(), _harvester.Get());
    // Toggle on a popup that is already closed does not run its callback, so the animated branch
    // below would leave this one undestroyed.
    if (_harvesterMainUpgradePopup && !_harvesterMainUpgradePopup->IsOn()) {
        // Already closed: nothing to animate, it goes at once.
        engine::Destroy(&_harvesterMainUpgradePopup->GetGameObject());
        _harvesterMainUpgradePopup.Reset();
    }
    if (_harvesterMainUpgradePopup) {
        engine::Ref<HarvesterUpgradePanelUI> self = this;
        engine::Ref<HarvesterMainUpgradePopup> popup = _harvesterMainUpgradePopup;
        // Destruction waits for the end of the closing animation. Either object may go away before
        // that, so both references are tested.
        popup->Toggle(false, false, [self, popup] {
            if (popup) engine::Destroy(&popup->GetGameObject());
            if (self) self->_harvesterMainUpgradePopup.Reset();
        });
    }
}

// Reached from the duration row. Nothing is redrawn in this method; the texts, bar and button
// follow at the next RefreshValues. The production callback works the same way.
void HarvesterUpgradePanelUI::DurationUpgradeButtonCallback() {
    if (!_harvester) return;
    Velt::App::Managers::HapticManager::PlayLightHaptic();
    _harvester->DurationUpgrade();
}

void HarvesterUpgradePanelUI::ProductionUpgradeButtonCallback() {
    if (!_harvester) return;
    Velt::App::Managers::HapticManager::PlayLightHaptic();
    _harvester->ProductionOutputUpgrade();
}

SF_REGISTER_COMPONENT(HarvesterUpgradePanelUI, "Game.UI.HarvesterUpgradePanelUI", UpgradePanelUI);

}  // namespace Game::UI
