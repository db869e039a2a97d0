/*
 * Shows a building's level-up offer: both pictures and levels, the price, and a button that can be
 * pressed only when the price is covered. Initialize fills in everything for one building, while
 * RefreshValues repeats just the part that depends on the player's balance. Both read the price
 * from the building at the time of the call. Toggle opens and closes the popup by scaling its
 * content, with the background switched on and off alongside.
 */
#include "Game/UI/HarvesterMainUpgradePopup.h"

#include <optional>

#include <fmt/format.h>

#include "Building.h"
#include "Game/Purchase.h"
#include "Utilities/Extensions.h"
#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using DefaultNamespace::Game::Scriptables::BuildingMainUpgradePriceConfig;

namespace Game::UI {

namespace {
constexpr float kToggleSeconds = 0.15f;

// The level-up price of the building at its current level; none for a building without levels.
std::optional<BuildingMainUpgradePriceConfig> PriceOf(const Building* building) {
    return building != nullptr ? building->LevelUpPrice() : std::nullopt;
}
}  // namespace

void HarvesterMainUpgradePopup::Reflect(engine::TypeBuilder<HarvesterMainUpgradePopup>& type) {
    type.Field("_currentLevelImage", &HarvesterMainUpgradePopup::_currentLevelImage)
        .Field("_nextImage", &HarvesterMainUpgradePopup::_nextImage)
        .Field("_currentLevelText", &HarvesterMainUpgradePopup::_currentLevelText)
        .Field("_nextLevelText", &HarvesterMainUpgradePopup::_nextLevelText)
        .Field("_upgradeButton", &HarvesterMainUpgradePopup::_upgradeButton)
        .Field("_costSpiceText", &HarvesterMainUpgradePopup::_costSpiceText)
        .Field("_costMetalText", &HarvesterMainUpgradePopup::_costMetalText)
        .Field("_spicePriceGroup", &HarvesterMainUpgradePopup::_spicePriceGroup)
        .Field("_metalPriceGroup", &HarvesterMainUpgradePopup::_metalPriceGroup)
        .Field("_content", &HarvesterMainUpgradePopup::_content)
        .Field("_background", &HarvesterMainUpgradePopup::_background)
        .Field("_shortColor", &HarvesterMainUpgradePopup::_shortColor)
        .Method("BackgroundButtonCallback", &HarvesterMainUpgradePopup::BackgroundButtonCallback);
}

void HarvesterMainUpgradePopup::Awake() {
    // The authored colours have to be saved before UpgradeButtonState first recolours the texts;
    // otherwise the shortage colour could be taken for the normal one.
    if (_costSpiceText) _spiceTextColor = _costSpiceText->Color();
    if (_costMetalText) _metalTextColor = _costMetalText->Color();
    if (!_background) return;
    if (auto* button = _background->GetComponent<engine::Button>()) {
        // The listener belongs to the background's button, so it checks its reference to the popup
        // at each click.
        engine::Ref<HarvesterMainUpgradePopup> self = this;
        button->OnClick().AddListener([self] {
            if (self) self->BackgroundButtonCallback();
        });
    }
}

void HarvesterMainUpgradePopup::Initialize(Building* building, std::function<void()> buttonCallback,
                                           engine::Sprite* previousImage, engine::Sprite* nextImage, int previousLevel,
                                           int nextLevel) {
    if (_upgradeButton) {
        // Initialize can run again for another building; without this, one press would also run
        // the callbacks of earlier calls.
        _upgradeButton->OnClick().RemoveAllListeners();
        _upgradeButton->OnClick().AddListener([buttonCallback] {
            if (buttonCallback) buttonCallback();
        });
    }
    if (_currentLevelImage) _currentLevelImage->SetSprite(previousImage);
    if (_nextImage) _nextImage->SetSprite(nextImage);
    if (_currentLevelText) _currentLevelText->SetText(fmt::format("LV.{}", previousLevel));
    if (_nextLevelText) _nextLevelText->SetText(fmt::format("LV.{}", nextLevel));
    TogglePriceGroup(building);
    UpgradeButtonState(building);
}

void HarvesterMainUpgradePopup::RefreshValues(Building* building) { UpgradeButtonState(building); }

void HarvesterMainUpgradePopup::TogglePriceGroup(Building* building) {
    const auto price = PriceOf(building);
    // With no price to show, the groups and texts stay as they were.
    if (!price) return;
    if (_spicePriceGroup) _spicePriceGroup->SetActive(true);
    // A price without Metal hides that group, and its text is then left unchanged because nobody
    // sees it.
    if (_metalPriceGroup) _metalPriceGroup->SetActive(price->Metal != 0);
    if (_costSpiceText) _costSpiceText->SetText(Velt::Game::Extensions::KiloFormat(price->Spice));
    if (price->Metal != 0 && _costMetalText) _costMetalText->SetText(Velt::Game::Extensions::KiloFormat(price->Metal));
}

void HarvesterMainUpgradePopup::UpgradeButtonState(Building* building) {
    const auto price = PriceOf(building);
    if (!price) return;
    // The button needs the whole price, while the texts below are judged one resource at a time.
    // For a price of 500 Spice and 20 Metal with 600 and 10 in hand, the button is off, the Spice
    // text keeps its authored colour and the Metal text takes the shortage colour.
    if (_upgradeButton) _upgradeButton->SetInteractable(Purchase::CanAfford(*price));
    // The player sees at a glance which resource to earn first.
    const auto mark = [this](engine::Text* text, const engine::Color& authored, bool covered) {
        if (text == nullptr) return;
        const engine::Color& colour = covered ? authored : _shortColor;
        // Only the hue changes; the text keeps the alpha it has now.
        text->SetColor({colour.r, colour.g, colour.b, text->Alpha()});
    };
    mark(_costSpiceText.Get(), _spiceTextColor, Purchase::CanAfford(price->Spice));
    mark(_costMetalText.Get(), _metalTextColor, price->Metal == 0 || Purchase::CanAfford(0, price->Metal));
}

void HarvesterMainUpgradePopup::Toggle(bool on, bool instant, std::function<void()> onComplete) {
    // Asking for the state the popup is already in does nothing at all, and onComplete is not run.
    if (on == _isOn) return;
    _isOn = on;
    // Ends a toggle still in progress; otherwise two tweens would drive the same scale, or the old
    // one would overwrite an instant change.
    if (_content) engine::Engine::Current().Tweens().CompleteTarget(_content.Get());
    // Switches at once in both directions, so on closing the background is gone while the content
    // is still shrinking.
    if (_background) _background->GetGameObject().SetActive(on);
    if (!_content) {
        if (onComplete) onComplete();
        return;
    }
    const engine::Vector3 scale(on ? 1.0f : 0.0f);
    if (instant) {
        _content->SetLocalScale(scale);
        if (onComplete) onComplete();
        return;
    }
    // Unscaled time lets the popup move while the game's time scale is 0. OutBack overshoots full
    // size slightly before settling; InBack swells a little before shrinking to 0.
    engine::Tween tween = engine::TweenLocalScale(*_content, scale, kToggleSeconds)
                              .SetUnscaled()
                              .SetEase(on ? engine::Ease::OutBack : engine::Ease::InBack);
    if (onComplete) tween.OnComplete(std::move(onComplete));
}

// Closes with the animation and nothing to run afterwards. Because Toggle records the new state
// first, a second call during the closing returns early.
void HarvesterMainUpgradePopup::BackgroundButtonCallback() { Toggle(false, false, nullptr); }

SF_REGISTER_COMPONENT(HarvesterMainUpgradePopup, "Game.UI.HarvesterMainUpgradePopup", engine::Component);

}  // namespace Game::UI
