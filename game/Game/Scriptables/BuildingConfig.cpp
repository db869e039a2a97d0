/*
 * Describes the building config and its price record to the reflection system, and checks the
 * values once the fields are read. The check works in two stages: a bad MaxLevel ends it at once,
 * while bad list entries are gathered so that one load reports them together.
 */
#include "Game/Scriptables/BuildingConfig.h"

#include <cstddef>
#include <string>

#include <fmt/format.h>

#include "Game/ContentLimits.h"

#include "engine/core/TypeBuilder.h"

namespace DefaultNamespace::Game::Scriptables {

void BuildingMainUpgradePriceConfig::Reflect(engine::RecordBuilder<BuildingMainUpgradePriceConfig>& r) {
    r.Field("Spice", &BuildingMainUpgradePriceConfig::Spice).Field("Metal", &BuildingMainUpgradePriceConfig::Metal);
}

void BuildingConfig::Reflect(engine::TypeBuilder<BuildingConfig>& type) {
    type.Field("MaxLevel", &BuildingConfig::_maxLevel)
        .Field("WorkerAmount", &BuildingConfig::_workerAmount)
        .Field("MaxLevels", &BuildingConfig::_maxLevels)
        .Field("MainUpgradePricing", &BuildingConfig::_mainUpgradePricing)
        .Check([](const BuildingConfig& config, engine::ReadContext& ctx) {
            const int maxLevel = config._maxLevel;
            // MaxLevel defaults to 0, so a config that leaves it out is refused here too.
            if (maxLevel < 1 || maxLevel > GameContent::kMaxBuildingLevel) {
                return ctx.FailAt("MaxLevel", fmt::format("expected a level 1..{}", GameContent::kMaxBuildingLevel));
            }
            bool ok = true;
            for (std::size_t i = 0; i < config._workerAmount.size(); ++i) {
                const int amount = config._workerAmount[i];
                if (amount < 0 || amount > GameContent::kMaxWorkersPerTent) {
                    // Puts the list's name in front of the index, so the error for the third entry
                    // points at WorkerAmount and 2. The scope ends with this block, which keeps
                    // the name out of later errors.
                    engine::PathScope list(ctx, "WorkerAmount");
                    ok = ctx.FailAt(std::to_string(i), fmt::format("expected a worker capacity 0..{}", GameContent::kMaxWorkersPerTent));
                }
            }
            for (std::size_t i = 0; i < config._mainUpgradePricing.size(); ++i) {
                const BuildingMainUpgradePriceConfig& price = config._mainUpgradePricing[i];
                // A price of 0 is allowed in either part; one error covers the entry even when
                // both parts are negative.
                if (price.Spice < 0 || price.Metal < 0) {
                    engine::PathScope list(ctx, "MainUpgradePricing");
                    ok = ctx.FailAt(std::to_string(i), "expected prices of 0 or more");
                }
            }
            return ok;
        });
}

SF_REGISTER_ASSET(BuildingConfig, "DefaultNamespace.Game.Scriptables.BuildingConfig", engine::DataAsset);

}  // namespace DefaultNamespace::Game::Scriptables
