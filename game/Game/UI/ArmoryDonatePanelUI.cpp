/*
 * Shows how far the armory's nuke has come and swaps the donate buttons for the nuke button at the
 * end. Initialize must come first, as it stores the armory without which the donate callbacks do
 * nothing. A donation goes to the armory, whose new totals then pass through RefreshValues to the
 * bar, the label and the choice of buttons.
 */
#include "Game/UI/ArmoryDonatePanelUI.h"

#include "Game/Armory/Armory.h"
#include "Game/Sandworm.h"
#include "Locator.h"
#include "Utilities/NumberFormat.h"
#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

namespace Game::UI {

namespace {
constexpr float kBarSeconds = 0.3f;
}  // namespace

void ArmoryDonatePanelUI::Reflect(engine::TypeBuilder<ArmoryDonatePanelUI>& type) {
    type.Field("_progressBar", &ArmoryDonatePanelUI::_progressBar)
        .Field("_spiceDonateButton", &ArmoryDonatePanelUI::_spiceDonateButton)
        .Field("_metalDonateButton", &ArmoryDonatePanelUI::_metalDonateButton)
        .Field("_nukeButton", &ArmoryDonatePanelUI::_nukeButton)
        .Field("_progressPercentageText", &ArmoryDonatePanelUI::_progressPercentageText)
        .Method("SpiceDonateButtonCallback", &ArmoryDonatePanelUI::SpiceDonateButtonCallback)
        .Method("MetalDonateButtonCallback", &ArmoryDonatePanelUI::MetalDonateButtonCallback)
        .Method("NukeButtonCallback", &ArmoryDonatePanelUI::NukeButtonCallback);
}

void ArmoryDonatePanelUI::Initialize(Armory* armory, float currentAmount, float maxAmount) {
    if (_progressBar) {
        // A tween still running would overwrite the empty bar on its next step.
        engine::Engine::Current().Tweens().KillTarget(_progressBar.Get());
        _progressBar->SetFillAmount(0.0f);
    }
    _armory = armory;
    if (_nukeButton) {
        // The listener holds a Ref and tests it, so a click after the panel is gone does nothing.
        // Calling Initialize twice on one panel would add a second listener.
        engine::Ref<ArmoryDonatePanelUI> self = this;
        _nukeButton->OnClick().AddListener([self] { if (self) self->NukeButtonCallback(); });
    }
    RefreshValues(currentAmount, maxAmount);
}

void ArmoryDonatePanelUI::RefreshValues(float currentAmount, float maxAmount) {
    // An amount needed of 0 or less counts as reached rather than dividing by it.
    const float percentage = maxAmount > 0.0f ? currentAmount / maxAmount * 100.0f : 100.0f;
    if (_progressBar) {
        // Quick donations can arrive within the 0.3 s; the old tween is stopped so that two do not
        // drive the same bar.
        engine::Engine::Current().Tweens().KillTarget(_progressBar.Get());
        engine::TweenFillAmount(*_progressBar, percentage / 100.0f, kBarSeconds);
    }
    if (_progressPercentageText) _progressPercentageText->SetText(Velt::Game::NumberFormat::Fixed(percentage, 1) + "%");
    NukeButtonToggle(currentAmount, maxAmount);
}

void ArmoryDonatePanelUI::NukeButtonToggle(float currentAmount, float maxAmount) {
    // Agrees with the percentage: 0 of 0 counts as complete here and as 100% there.
    const bool complete = currentAmount >= maxAmount;
    if (_spiceDonateButton) _spiceDonateButton->GetGameObject().SetActive(!complete);
    if (_metalDonateButton) _metalDonateButton->GetGameObject().SetActive(!complete);
    if (_nukeButton) _nukeButton->GetGameObject().SetActive(complete);
}

void ArmoryDonatePanelUI::SpiceDonateButtonCallback() {
    if (!_armory) return;
    _armory->DonateSpice();
    // The totals are read back after the donation, since the armory decides how much it takes.
    RefreshValues(static_cast<float>(_armory->CurrentAmount()), static_cast<float>(_armory->AmountNeededForNuke()));
}

void ArmoryDonatePanelUI::MetalDonateButtonCallback() {
    if (!_armory) return;
    _armory->DonateMetal();
    RefreshValues(static_cast<float>(_armory->CurrentAmount()), static_cast<float>(_armory->AmountNeededForNuke()));
}

void ArmoryDonatePanelUI::NukeButtonCallback() {
    const Locator* locator = Locator::Instance();
    if (locator != nullptr && locator->Sandworm) locator->Sandworm->SandWormFlow();
    // The panel closes even when there is no sandworm to start.
    Toggle(false, true, nullptr);
}

SF_REGISTER_COMPONENT(ArmoryDonatePanelUI, "Game.UI.ArmoryDonatePanelUI", Popup);

}  // namespace Game::UI
