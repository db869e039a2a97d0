#pragma once

#include <string>

#include "Game/UI/UpgradePanelUI.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

namespace DefaultNamespace::Game::Scriptables {
class FloatVariable;
class Stat;
}  // namespace DefaultNamespace::Game::Scriptables
namespace engine {
class Button;
class Image;
class Text;
class Transform;
}  // namespace engine
class Harvester;

namespace Game::UI {

class AssignPanel;
class HarvesterMainUpgradePopup;
class UpgradeLine;

// The popup of a bought spice harvester or refinery: name, level, output per cycle and cycle
// duration; the duration and output stat rows; a bar toward the next building level with the
// level-up button and its badge; and the assign panel with one icon per worker slot.
//
// The level-up is offered when both stats stand at the building level's cap and the building is
// below its MaxLevel; the confirmation popup is made (closed) the first time it is offered and
// destroyed after a level-up.
class HarvesterUpgradePanelUI : public UpgradePanelUI {
public:
    static void Reflect(engine::TypeBuilder<HarvesterUpgradePanelUI>& type);

    void Initialize(const std::string& name, int amountOfWorkers, Harvester* harvester,
                    DefaultNamespace::Game::Scriptables::FloatVariable* durationStat,
                    DefaultNamespace::Game::Scriptables::FloatVariable* outStat,
                    DefaultNamespace::Game::Scriptables::Stat* statDuration,
                    DefaultNamespace::Game::Scriptables::Stat* outputStat);
    void RefreshValues() override;
    void UpgradeButtonToggle();
    void UpgradeButtonCallback();
    void DurationUpgradeButtonCallback();
    void ProductionUpgradeButtonCallback();
    void ProgressBarHarvester(int currentLevel, int maxLevel, int previousMaxLevel);

    [[nodiscard]] Game::UI::AssignPanel* AssignPanel() const;
    [[nodiscard]] HarvesterMainUpgradePopup* MainUpgradePopup() const;

private:
    engine::Ref<engine::Image> _outPutImage;
    engine::Ref<engine::Text> _outPutText;
    engine::Ref<engine::Text> _durationText;
    engine::Ref<engine::Text> _nameText;
    engine::Ref<engine::Transform> _upgradePanelParent;
    engine::Ref<engine::GameObject> _assignPanelTemplate;
    engine::Ref<UpgradeLine> _durationUpgradeLine;
    engine::Ref<UpgradeLine> _productionUpgradeLine;
    engine::Ref<engine::Button> _upgradeButton;
    engine::Ref<engine::GameObject> _upgradeRedCircleObj;
    engine::Ref<engine::Image> _progressBar;

    engine::Ref<DefaultNamespace::Game::Scriptables::FloatVariable> _durationStat;
    engine::Ref<DefaultNamespace::Game::Scriptables::FloatVariable> _outputStat;
    engine::Ref<DefaultNamespace::Game::Scriptables::Stat> _durationStats;
    engine::Ref<DefaultNamespace::Game::Scriptables::Stat> _outputStats;
    engine::Ref<Harvester> _harvester;
    engine::Ref<Game::UI::AssignPanel> _assignPanel;
    engine::Ref<engine::Transform> _workerImageParent;
    engine::Ref<HarvesterMainUpgradePopup> _harvesterMainUpgradePopup;
};

}  // namespace Game::UI
