#pragma once

#include <functional>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class Sprite;
class Text;
}  // namespace engine
class Building;

namespace Game::UI {

// The confirmation popup of a harvester's or tent's level-up: current and next level with their
// pictures, the price (Spice, and Metal when the price has a Metal part) and the button that
// performs the level-up. Its full-screen background closes it. Not a Popup: the popup tracker
// does not see it. Created open; its owner closes it at once.
class HarvesterMainUpgradePopup : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<HarvesterMainUpgradePopup>& type);

    // The upgrade button runs `buttonCallback` only; pictures and "LV.{0}" texts are set; then
    // the price groups and the button state follow the building (a Harvester or a Tent).
    void Initialize(Building* building, std::function<void()> buttonCallback, engine::Sprite* previousImage,
                    engine::Sprite* nextImage, int previousLevel, int nextLevel);
    // The button state only.
    void RefreshValues(Building* building);
    // The Metal group shows only for a price with a Metal part.
    void TogglePriceGroup(Building* building);
    // Interactable when the live balances cover the level-up price. Each price text the live
    // balance falls short of shows in _shortColor; a covered one in its authored colour.
    void UpgradeButtonState(Building* building);
    // Asking for the current state does nothing (and does not run `onComplete`). Otherwise the
    // content's running tween completes, the background shows (opening) or hides (closing) at
    // once, and the content scales to 1 or 0: at once, or over 0.15 s on the unscaled clock
    // (back-out opening, back-in closing); `onComplete` runs at the end.
    void Toggle(bool on, bool instant, std::function<void()> onComplete);
    void BackgroundButtonCallback();

    [[nodiscard]] bool IsOn() const { return _isOn; }

protected:
    void Awake() override;

private:
    engine::Ref<engine::Image> _currentLevelImage;
    engine::Ref<engine::Image> _nextImage;
    engine::Ref<engine::Text> _currentLevelText;
    engine::Ref<engine::Text> _nextLevelText;
    engine::Ref<engine::Button> _upgradeButton;
    engine::Ref<engine::Text> _costSpiceText;
    engine::Ref<engine::Text> _costMetalText;
    engine::Color _shortColor{0.84f, 0.2f, 0.15f, 1.0f};
    // The price texts' authored colours, taken when the component is created.
    engine::Color _spiceTextColor = engine::Color::White();
    engine::Color _metalTextColor = engine::Color::White();
    engine::Ref<engine::GameObject> _spicePriceGroup;
    engine::Ref<engine::GameObject> _metalPriceGroup;
    engine::Ref<engine::RectTransform> _content;
    engine::Ref<engine::Image> _background;
    bool _isOn = true;
};

}  // namespace Game::UI
