/*
 * Shows one stat's progress on an upgrade panel and passes button presses to the owner's callback.
 * Initialize binds building, stat and callback; RefreshMethod does nothing until building and stat
 * are there. Each refresh finds the cap bracket for the stat's level, derives from it whether the
 * row is capped, sets the button and texts, picks the button face and hands the bracket's bounds
 * to UpdateProgressBar. The row buys nothing itself: the callback does, and the owner then
 * refreshes the row.
 */
#include "Game/UI/UpgradeLine.h"

#include <fmt/format.h>

#include "Building.h"
#include "Game/UI/ButtonEventController.h"
#include "Game/Scriptables/Stat.h"
#include "Game/Purchase.h"
#include "Utilities/Extensions.h"
#include "Utilities/NumberFormat.h"
#include "engine/Engine.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

using DefaultNamespace::Game::Scriptables::Stat;

namespace Game::UI {

namespace {
constexpr float kBarSeconds = 0.3f;

// A row the table does not have counts as 0, as it does in RowPrice.
float RowValue(const Stat& stat, int row) {
    const auto* entry = stat.Row(row);
    return entry != nullptr ? entry->Stat : 0.0f;
}

int RowPrice(const Stat& stat, int row) {
    const auto* entry = stat.Row(row);
    return entry != nullptr ? entry->UpgradePrice : 0;
}

// The change between rows `from` and `to`: "-" and from minus to for a decrease row, else "+"
// and to minus from, one decimal.
std::string Difference(const Stat& stat, int from, int to, bool isPlus) {
    const float a = RowValue(stat, from);
    const float b = RowValue(stat, to);
    // The sign is a literal prefix, so the operands are ordered to keep the number itself
    // positive: 8.0 to 7.5 in a decrease row gives "-0.5", 2.0 to 3.5 in an increase row "+1.5".
    return isPlus ? "-" + Velt::Game::NumberFormat::Fixed(a - b, 1) : "+" + Velt::Game::NumberFormat::Fixed(b - a, 1);
}

void TweenBar(engine::Image& bar, float fill) {
    // Refreshes can come faster than the tween ends; without the kill two tweens would write the
    // same fill.
    engine::Engine::Current().Tweens().KillTarget(&bar);
    engine::TweenFillAmount(bar, fill, kBarSeconds);
}
}  // namespace

void UpgradeLine::Reflect(engine::TypeBuilder<UpgradeLine>& type) {
    type.Field("_upgradeButton", &UpgradeLine::_upgradeButton)
        .Field("_upgradeCostText", &UpgradeLine::_upgradeCostText)
        .Field("_upgradeLevelText", &UpgradeLine::_upgradeLevelText)
        .Field("_outputResultText", &UpgradeLine::_outputResultText)
        .Field("_progressBar", &UpgradeLine::_progressBar)
        .Field("_outputImage", &UpgradeLine::_outputImage)
        .Field("_costIcon", &UpgradeLine::_costIcon)
        .Field("_cappedNote", &UpgradeLine::_cappedNote);
}

void UpgradeLine::ShowButtonFace(ButtonFace face) {
    if (_costIcon) _costIcon->SetActive(face == ButtonFace::Price);
    // The cost text stays visible for Max too, since it then carries the word "MAX".
    if (_upgradeCostText) _upgradeCostText->GetGameObject().SetActive(face != ButtonFace::LevelUpFirst);
    if (_cappedNote) _cappedNote->SetActive(face == ButtonFace::LevelUpFirst);
}

void UpgradeLine::Initialize(Building* building, std::function<void()> buttonCallback, Stat* stat, bool isPlus,
                             engine::Sprite* outputSprite) {
    _building = building;
    // Starts the bar empty, so the first refresh fills it from zero.
    if (_progressBar) _progressBar->SetFillAmount(0.0f);
    if (outputSprite != nullptr && _outputImage) _outputImage->SetSprite(outputSprite);
    if (_upgradeButton) {
        auto action = [buttonCallback] {
            if (buttonCallback) buttonCallback();
        };
        // A button that repeats while held runs its action on the press and each repeat; a click
        // listener as well would buy a second level on every tap.
        if (auto* hold = _upgradeButton->GetComponent<ButtonEventController>()) {
            hold->SetOnPointerDown(action);
        } else {
            _upgradeButton->OnClick().AddListener(action);
        }
    }
    if (stat != nullptr && _outputResultText) _outputResultText->SetText(Difference(*stat, stat->Level() - 1, stat->Level(), isPlus));
    _stat = stat;
}

void UpgradeLine::RefreshMethod(const std::vector<unsigned>& maxLevels, bool isPlus) {
    if (!_stat || !_building || maxLevels.empty()) return;
    const int level = _stat->Level();
    const int buildingLevel = _building->Level;
    // Past this test some cap is at or above the level, so the scan below stops on a valid index.
    if (level > static_cast<int>(maxLevels.back())) return;
    std::size_t bracket = 0;
    while (bracket < maxLevels.size() && static_cast<int>(maxLevels[bracket]) < level) ++bracket;
    // Moves a stat on an earlier building level's cap into the next bracket. With caps [5, 10, 15]
    // and stat level 5, a level 2 building moves from bracket 0 to 1 and the bar starts at 0; a
    // level 1 building stays in bracket 0, full and capped. The last bracket has no successor and
    // is kept.
    if (level == static_cast<int>(maxLevels[bracket]) && static_cast<int>(bracket) != buildingLevel - 1 &&
        bracket + 1 < maxLevels.size()) {
        ++bracket;
    }
    const int cap = static_cast<int>(maxLevels[bracket]);
    const int previousCap = bracket == 0 ? 0 : static_cast<int>(maxLevels[bracket - 1]);
    const bool capped = static_cast<int>(bracket) == buildingLevel - 1 && level == cap;
    // Rows count from 0 and levels from 1, so row `level` describes the next level: at level 3,
    // row 2 holds the current value and row 3 the next value and its price.
    const int price = RowPrice(*_stat, level);

    if (_upgradeButton) _upgradeButton->SetInteractable(!capped && Purchase::CanAfford(price));
    if (_upgradeLevelText) _upgradeLevelText->SetText(fmt::format("Lv.{}", level));
    // The end marker sits in the row after the last real level, so meeting it here means there is
    // no next level.
    if (RowValue(*_stat, level) != DefaultNamespace::Game::Scriptables::kStatTableEnd) {
        if (_upgradeCostText) _upgradeCostText->SetText(Velt::Game::Extensions::KiloFormat(price));
        if (_outputResultText) _outputResultText->SetText(Difference(*_stat, level - 1, level, isPlus));
        // A price on a button that cannot be pressed reads as a purchase: the row says what opens it.
        ShowButtonFace(capped ? ButtonFace::LevelUpFirst : ButtonFace::Price);
    } else {
        if (_upgradeCostText) _upgradeCostText->SetText("MAX");
        // Both rows move back by one to show the last real step, as row `level` holds only the
        // marker.
        if (_outputResultText) _outputResultText->SetText(Difference(*_stat, level - 2, level - 1, isPlus));
        ShowButtonFace(ButtonFace::Max);
    }
    UpdateProgressBar(level, cap, previousCap);
}

void UpgradeLine::UpdateProgressBar(int currentLevel, int maxLevel, int previousMaxLevel) {
    // Equal caps would make the divisor below zero. Otherwise level 7 between caps 5 and 10 fills
    // (7 - 5) / (10 - 5) = 0.4.
    if (!_progressBar || maxLevel == previousMaxLevel) return;
    TweenBar(*_progressBar, static_cast<float>(currentLevel - previousMaxLevel) / static_cast<float>(maxLevel - previousMaxLevel));
}

SF_REGISTER_COMPONENT(UpgradeLine, "Game.UI.UpgradeLine", engine::Component);

}  // namespace Game::UI
