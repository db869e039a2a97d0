/*
 * Reflects the main base's level limit and price list, refuses negative prices on load, and can
 * fill the list from a geometric formula. BaseCost and exponent feed only that formula here; the
 * prices themselves are stored in the list.
 */
#include "Game/Scriptables/MainBaseScriptable.h"

#include <cstddef>
#include <string>

#include "Utilities/GeneratorMath.h"
#include "engine/core/TypeBuilder.h"

namespace DefaultNamespace::Game::Scriptables {

using Velt::Game::GeneratorMath;

void UpgradeCostData::Reflect(engine::RecordBuilder<UpgradeCostData>& r) { r.Field("Price", &UpgradeCostData::Price); }

void MainBaseScriptable::Reflect(engine::TypeBuilder<MainBaseScriptable>& type) {
    type.Field("MaxLevel", &MainBaseScriptable::_maxLevel)
        .Field("UpgradeCostList", &MainBaseScriptable::_upgradeCostList)
        .Field("BaseCost", &MainBaseScriptable::_baseCost)
        .Field("exponent", &MainBaseScriptable::_exponent)
        .Check([](const MainBaseScriptable& base, engine::ReadContext& ctx) {
            bool ok = true;
            for (std::size_t i = 0; i < base._upgradeCostList.size(); ++i) {
                if (base._upgradeCostList[i].Price < 0) {
                    engine::PathScope list(ctx, "UpgradeCostList");
                    ok = ctx.FailAt(std::to_string(i), "expected a price of 0 or more");
                }
            }
            return ok;
        });
}

void MainBaseScriptable::UpgradePrice(int count) {
    if (count <= 0) {
        return;
    }
    // Only ever grows the list, so a smaller `count` leaves the later entries in place.
    if (static_cast<std::size_t>(count) > _upgradeCostList.size()) {
        _upgradeCostList.resize(static_cast<std::size_t>(count));
    }
    for (int i = 0; i < count; ++i) {
        // Each price comes from `i` and not from the entry before it. With a base cost of 100, an
        // exponent of 1.5 and a count of 3, the prices are 100, 150 and 225.
        _upgradeCostList[static_cast<std::size_t>(i)].Price = GeneratorMath::GeometricTerm(_baseCost, _exponent, i);
    }
}

SF_REGISTER_ASSET(MainBaseScriptable, "DefaultNamespace.Game.Scriptables.MainBaseScriptable", engine::DataAsset);

}  // namespace DefaultNamespace::Game::Scriptables
