/*
 * Runs the armory, a building that is bought once and then takes spice and metal donations towards
 * a nuke. SetLevel() decides which of two popups the building has: the purchase panel before it is
 * bought, the donation panel after. Donations raise `_currentAmount`, ask the event manager to
 * lower the balance and play a sound. That amount is restored from the player data after the
 * level, so the panel made along the way has to be refreshed.
 */
#include "Game/Armory/Armory.h"

#include <algorithm>
#include <utility>

#include "App/AppModules/GameManager.h"
#include "App/AppModules/GameSounds.h"
#include "Game/Managers/EventManager.h"
#include "Game/Scriptables/StatsCache.h"
#include "Game/UI/ArmoryDonatePanelUI.h"
#include "Game/UI/ArmoryPurchasePanelUI.h"
#include "Locator.h"
#include "Utilities/Saturation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"

using ::Game::Managers::EventManager;
using Velt::App::Managers::GameManager;

namespace {
// These must match the registered type names: the base compares them with the current popup's name
// and looks them up to find the panel in the copied template.
constexpr std::string_view kPurchasePanelType = "Game.UI.ArmoryPurchasePanelUI";
constexpr std::string_view kDonatePanelType = "Game.UI.ArmoryDonatePanelUI";

// Each donation rises in pitch with the progress; the one that fills the nuke plays the finish.
void PlayDonationSound(int before, int after, int needed) {
    if (needed <= 0) return;
    // Only the donation that crosses the goal plays the finish. With 100 needed, going from 90 to
    // 100 finishes, 80 to 90 plays a progress step, and 100 to 110 takes neither branch and stays
    // silent.
    if (after >= needed && before < needed) {
        Velt::App::Managers::GameSounds::PlayProgressFinished();
    } else if (after < needed) {
        Velt::App::Managers::GameSounds::PlayProgress(std::max(after, 0), needed);
    }
}
}  // namespace

void Armory::Reflect(engine::TypeBuilder<Armory>& type) {
    type.Field("_amountNeededForNuke", &Armory::_amountNeededForNuke)
        .Field("_amountGivenForSpice", &Armory::_amountGivenForSpice)
        .Field("_amountReducedFromSpice", &Armory::_amountReducedFromSpice)
        .Field("_amountGivenForMetal", &Armory::_amountGivenForMetal)
        .Field("_amountReducedFromMetal", &Armory::_amountReducedFromMetal)
        .Field("_currentAmount", &Armory::_currentAmount)
        .Method("TapCallBack", &Armory::TapCallBack)
        .Method("DonateSpice", &Armory::DonateSpice)
        .Method("DonateMetal", &Armory::DonateMetal)
        .Check([](const Armory& armory, engine::ReadContext& ctx) {
            // A negative donation price would pay the player (and the lowest int cannot be negated).
            bool ok = true;
            // The goal must be above 0, while the amounts below may be 0, which makes a donation
            // that gives or costs nothing.
            if (armory._amountNeededForNuke <= 0) ok = ctx.FailAt("_amountNeededForNuke", "expected an amount above 0");
            for (const auto& [name, value] : {std::pair{"_amountGivenForSpice", armory._amountGivenForSpice},
                                              std::pair{"_amountReducedFromSpice", armory._amountReducedFromSpice},
                                              std::pair{"_amountGivenForMetal", armory._amountGivenForMetal},
                                              std::pair{"_amountReducedFromMetal", armory._amountReducedFromMetal},
                                              std::pair{"_currentAmount", armory._currentAmount}}) {
                if (value < 0) ok = ctx.FailAt(name, "expected an amount of 0 or more");
            }
            return ok;
        });
}

void Armory::DonateSpice() {
    const auto* balances = Locator::LiveBalances();
    if (balances == nullptr || balances->Spice <= 0) return;
    // The amount before the donation is kept because the sound depends on whether this step
    // crossed the goal, not just on the new total.
    const int before = _currentAmount;
    // The saturating add stops at the int limit instead of overflowing, since donations may
    // continue past the goal.
    _currentAmount = Velt::Game::Saturation::Add(_currentAmount, _amountGivenForSpice);
    // The request carries a change, not a new balance, hence the minus sign; Reflect() rejects
    // negative prices, so it cannot turn into a gain.
    EventManager::InvokeOnSpiceUpdateRequest(-_amountReducedFromSpice);
    PlayDonationSound(before, _currentAmount, _amountNeededForNuke);
}

void Armory::DonateMetal() {
    const auto* balances = Locator::LiveBalances();
    if (balances == nullptr || balances->Metal <= 0) return;
    const int before = _currentAmount;
    _currentAmount = Velt::Game::Saturation::Add(_currentAmount, _amountGivenForMetal);
    EventManager::InvokeOnMetalUpdateRequest(-_amountReducedFromMetal);
    PlayDonationSound(before, _currentAmount, _amountNeededForNuke);
}

void Armory::LoadFromSave() {
    // The base call must come first: through SetLevel() it creates the popup, which is initialized
    // with the amount held at that moment.
    Building::LoadFromSave();
    if (GameManager::IsGameLaunchedFromMain()) {
        if (GameManager* gameManager = GameManager::GetInstance()) _currentAmount = gameManager->PlayerData().ArmoryDonationProgress;
    }
    // Brings a donation panel made by the base call up to date. With an authored amount of 0 and a
    // saved 40, it was initialized at 0 and now shows 40. For a purchase panel the cast gives null
    // and nothing happens.
    if (auto* panel = dynamic_cast<Game::UI::ArmoryDonatePanelUI*>(currentPopup.Get())) {
        panel->RefreshValues(static_cast<float>(_currentAmount), static_cast<float>(_amountNeededForNuke));
    }
}

void Armory::SetLevel(int newLevel, bool fromSave) {
    // Level starts at -1, so a first assignment of 0 still gets past this test and creates the
    // purchase panel.
    if (newLevel == Level) return;
    Level = newLevel;
    if (IsPurchased()) {
        if (_unlockVisual) _unlockVisual->SetActive(false);
        StartRoutine(BuildingConstruction(_constructionTime, fromSave));
    }
    CreateUI(IsPurchased() ? kDonatePanelType : kPurchasePanelType);
}

void Armory::CreateUI(std::string_view type) {
    Building::CreateUI(type);
    const Locator* locator = Locator::Instance();
    const engine::GameObject* popupTemplate = nullptr;
    if (locator != nullptr) popupTemplate = (type == kPurchasePanelType ? locator->ArmoryPurchasePanelUI : locator->ArmoryDonatePanelUI).Get();
    // Without a locator the template is null, the popup ends up empty, and InitializeUI() then
    // matches neither panel.
    InstantiatePopup(popupTemplate, type);
    InitializeUI();
}

void Armory::InitializeUI() {
    if (auto* donate = dynamic_cast<Game::UI::ArmoryDonatePanelUI*>(currentPopup.Get())) {
        donate->Initialize(this, static_cast<float>(_currentAmount), static_cast<float>(_amountNeededForNuke));
    } else if (auto* purchase = dynamic_cast<Game::UI::ArmoryPurchasePanelUI*>(currentPopup.Get())) {
        // The armory's purchase panel takes no name or picture: its template carries them.
        engine::Ref<Armory> self = this;
        // The callback holds a Ref rather than a plain pointer, because the panel is a separate
        // object under another parent and may still exist when the armory is gone; the Ref then
        // reads as empty and the press does nothing.
        purchase->Initialize([self] { if (self) self->UIPurchaseButtonCallBack(); }, _purchasePrice, _constructionTime);
    }
}

// The order of the conditions matters: an unavailable armory must not move the camera, and
// FocusCameraOnPopup() returns true only when there is a popup, so the call on `currentPopup`
// needs no null check of its own.
void Armory::TapCallBack() {
    // Unlike the other buildings it leaves the tutorial hand alone.
    if (IsAvailable() && FocusCameraOnPopup()) currentPopup->Toggle(true, false, nullptr);
}

engine::Routine Armory::BuildingConstruction(float duration, bool fromSave) {
    if (fromSave) {
        // A restored armory shows its content at once and never reaches the construction step, so
        // loading a level does not replay the building time.
        if (_buildingContent) _buildingContent->SetActive(true);
        co_return;
    }
    // Unlike the tent's and the harvesters', its content is shown without scaling in.
    co_await PlayConstruction(duration, false);
}

SF_REGISTER_COMPONENT(Armory, "Armory", UnlockableBuilding);
