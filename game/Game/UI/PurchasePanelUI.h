#pragma once

#include <functional>
#include <string>

#include "Game/UI/Popup.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Transform;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace Game::UI {

// The popup of an unbought harvester, refinery or tent: name, picture, price (abbreviated),
// construction time (whole seconds) and a buy button that is interactable exactly while the
// live Spice balance covers the price. A click runs the building's purchase, announces the
// panel's close, stops its tweens and destroys the panel.
class PurchasePanelUI : public Popup {
public:
    static void Reflect(engine::TypeBuilder<PurchasePanelUI>& type);

    // Called once by the owning building right after it made the panel.
    void Initialize(const std::string& name, int costOfBuild, float duration, std::function<void()> buttonCallback,
                    engine::Sprite* buildingSprite);
    // The buy button is interactable exactly when the live Spice balance is at least `costOfBuild`.
    void RefreshElements(int costOfBuild);
    // The buy button's action: `buttonCallBack` (if any), the close announcement, then the
    // panel's tweens are killed and its object destroyed.
    void UnlockButtonCallBack(const std::function<void()>& buttonCallBack);
    // The buy button's transform (the tutorial hand points at it); null when not authored.
    [[nodiscard]] engine::Transform* PurchaseButton() const;

protected:
    engine::Ref<engine::Button> _purchaseButton;
    engine::Ref<engine::Text> _nameText;
    engine::Ref<engine::Text> _priceText;
    engine::Ref<engine::Text> _durationText;
    engine::Ref<engine::Image> _buildingSprite;
};

}  // namespace Game::UI
