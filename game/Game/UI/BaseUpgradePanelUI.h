#pragma once

#include <functional>
#include <vector>

#include "Game/Base/BuildingUpgrade.h"
#include "Game/UI/UpgradePanelUI.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Button;
class Image;
class Sprite;
class Text;
}  // namespace engine
class Base;
class Building;

namespace Game::UI {

// The main base's panel: its level, the Spice price of the next level (or "MAX") and the
// pictures of the buildings the next level makes available, with the level-up button. The
// base refreshes it itself (RefreshInteractable, UpgradeValues); RefreshValues does nothing.
class BaseUpgradePanelUI : public UpgradePanelUI {
public:
    static void Reflect(engine::TypeBuilder<BaseUpgradePanelUI>& type);

    // The button runs `buttonCallback` (replacing the listener of an earlier Initialize); the
    // price shows in full; `baseBuilding` is kept when it is a Base; then the pictures.
    void Initialize(std::function<void()> buttonCallback, int costOfUpgrade, Building* baseBuilding);
    // Initialize keeping the callback the button runs now (the base's own, on every level change).
    void Initialize(int costOfUpgrade, Building* baseBuilding);
    // "Lv.{level}", the price abbreviated or "MAX", then the pictures.
    void UpgradeValues(int level, int costOfUpgrade, bool isMaxed);
    void RefreshInteractable(bool interactable);
    // One picture slot per building of the next level (slots past them hide). A bought armory
    // shows its first picture, an unbought one the slot's own (authored) picture; other
    // buildings show the picture of their level; a building not yet loaded the slot's own. The
    // panel lives through level changes, so a slot starts from its authored picture each time.
    void BuildingSprite();
    void RefreshValues() override {}

    [[nodiscard]] engine::Button* UpgradeButton() const { return _upgradeButton.Get(); }

protected:
    void Awake() override;

private:
    engine::Ref<engine::Button> _upgradeButton;
    engine::Ref<engine::Text> _upgradeCostText;
    std::vector<engine::Ref<engine::Image>> _buildingSpriteList;
    std::vector<engine::Ref<engine::Sprite>> _authoredSprites;  // per slot, as authored
    std::function<void()> _buttonCallback;  // what the upgrade button runs, from Initialize
    std::vector<BuildingUpgrade> _unlocks;  // BuildingSprite's rows, kept for its next call
    engine::Ref<Base> _base;
};

}  // namespace Game::UI
