#include "Game/Scriptables/BuildingConfig.h"

#include "engine/core/TypeBuilder.h"

namespace DefaultNamespace::Game::Scriptables {

void BuildingMainUpgradePriceConfig::Reflect(engine::RecordBuilder<BuildingMainUpgradePriceConfig>& r) {
    r.Field("Spice", &BuildingMainUpgradePriceConfig::Spice).Field("Metal", &BuildingMainUpgradePriceConfig::Metal);
}

void BuildingConfig::Reflect(engine::TypeBuilder<BuildingConfig>& type) {
    type.Field("MaxLevel", &BuildingConfig::_maxLevel)
        .Field("WorkerAmount", &BuildingConfig::_workerAmount)
        .Field("MaxLevels", &BuildingConfig::_maxLevels)
        .Field("MainUpgradePricing", &BuildingConfig::_mainUpgradePricing);
}

SF_REGISTER_ASSET(BuildingConfig, "DefaultNamespace.Game.Scriptables.BuildingConfig", engine::DataAsset);

}  // namespace DefaultNamespace::Game::Scriptables
