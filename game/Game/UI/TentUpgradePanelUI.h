#pragma once

#include <vector>

#include "Game/UI/UpgradePanelUI.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

namespace DefaultNamespace::Game::Scriptables {
class Stat;
}
namespace engine {
class Button;
class Text;
}  // namespace engine
class Tent;

namespace Game::UI {

class HarvesterMainUpgradePopup;
class UpgradeLine;

// The popup of a bought tent: its level, one icon per worker it has spawned with the count
// against the largest capacity, the workers' movement-speed stat row, and the level-up button,
// offered once the speed stat has reached the cap of the tent's level (below its MaxLevel).
// The level-up confirmation popup is made (closed) the first time the level-up is offered and
// destroyed after the level-up.
class TentUpgradePanelUI : public UpgradePanelUI {
public:
    static void Reflect(engine::TypeBuilder<TentUpgradePanelUI>& type);

    // Called by the tent once it made the panel; `isPlus` false: the speed row counts up.
    void Initialize(Tent* tent, bool isPlus);
    // Level, the speed row against the tent level's cap, the level-up popup's button, then the
    // level-up button.
    void RefreshValues() override;
    void UpgradeButtonToggle();
    // The speed row's button: one speed level through the tent.
    void WorkerUpgradeButtonCallback();
    // The level-up popup's button: the tent's level-up; the popup closes and goes.
    void UpgradeButtonCallback();
    // Shows (or hides) the icon of worker `counter` (from 1) and sets the label to
    // "{counter}/{capacity at the tent's highest level}".
    void SetWorkerImageState(bool state, int counter);

    [[nodiscard]] HarvesterMainUpgradePopup* MainUpgradePopup() const;
    [[nodiscard]] engine::Button* UpgradeButton() const { return _upgradeButton.Get(); }

protected:
    void Awake() override;

private:
    engine::Ref<engine::Text> _houseCapacityText;
    engine::Ref<engine::Button> _upgradeButton;
    std::vector<engine::Ref<engine::GameObject>> _houseCapacityList;
    engine::Ref<UpgradeLine> _upgradeLine;
    engine::Ref<Tent> _tent;
    engine::Ref<DefaultNamespace::Game::Scriptables::Stat> _movementSpeedStat;
    engine::Ref<HarvesterMainUpgradePopup> _mainUpgradePopup;
};

}  // namespace Game::UI
