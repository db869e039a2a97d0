#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

namespace DefaultNamespace::Game::Scriptables {
class Stat;
}
namespace engine {
class Button;
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace engine
class Building;

namespace Game::UI {

// One stat row of an upgrade panel (cycle duration, output, movement speed): the stat's level,
// the price of its next level, the change the next level brings, a progress bar
// through the current building level's bracket of stat levels, and the upgrade button.
//
// Brackets: with caps [5, 10, 15] the bracket of a stat at level L is the first cap at or above
// L, except that a stat sitting exactly on an earlier building level's cap is shown at the start
// of the next bracket. The bar fills from the previous cap to the bracket's cap.
//
// The button's face: the price with its icon (_costIcon) while the next level can be bought;
// the note _cappedNote ("LEVEL UP FIRST") instead of price and icon while the stat sits on the
// building level's cap and the table goes on; "MAX" without the icon at the table's end. The
// icon and the note are optional.
class UpgradeLine : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<UpgradeLine>& type);

    // `isPlus` true: a decrease row ("-", previous minus next value); false: an increase row.
    // `buttonCallback` runs on the button's click, or, when the button carries a
    // ButtonEventController, on its press and on every repeat while it is held.
    void Initialize(Building* building, std::function<void()> buttonCallback, DefaultNamespace::Game::Scriptables::Stat* stat,
                    bool isPlus, engine::Sprite* outputSprite);
    // Brings the row up to date for the building's level B and the stat's level L.
    void RefreshMethod(const std::vector<unsigned>& maxLevels, bool isPlus);
    // Stops the bar's tweens and tweens its fill to (current - previousMax) / (max - previousMax) over 0.3 s.
    void UpdateProgressBar(int currentLevel, int maxLevel, int previousMaxLevel);

private:
    enum class ButtonFace { Price, LevelUpFirst, Max };
    void ShowButtonFace(ButtonFace face);

    engine::Ref<engine::Button> _upgradeButton;
    engine::Ref<engine::Text> _upgradeCostText;
    engine::Ref<engine::Text> _upgradeLevelText;
    engine::Ref<engine::Text> _outputResultText;
    engine::Ref<engine::Image> _progressBar;
    engine::Ref<engine::Image> _outputImage;
    engine::Ref<DefaultNamespace::Game::Scriptables::Stat> _stat;
    engine::Ref<Building> _building;
    engine::Ref<engine::GameObject> _costIcon;
    engine::Ref<engine::GameObject> _cappedNote;
};

}  // namespace Game::UI
