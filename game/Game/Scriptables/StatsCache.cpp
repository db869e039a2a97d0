/*
 * Names the two balances as content fields and fails the check when either is negative; a balance
 * of zero passes.
 */
#include "Game/Scriptables/StatsCache.h"
#include "engine/core/TypeBuilder.h"

namespace DefaultNamespace::Game::Scriptables {

void StatsCache::Reflect(engine::TypeBuilder<StatsCache>& type) {
    type.Field("Spice", &StatsCache::Spice)
        .Field("Metal", &StatsCache::Metal)
        .Check([](const StatsCache& balances, engine::ReadContext& ctx) {
            // Both balances are tested before returning, so two negative values are both reported
            // in one read.
            bool ok = true;
            if (balances.Spice < 0) ok = ctx.FailAt("Spice", "expected a balance of 0 or more");
            if (balances.Metal < 0) ok = ctx.FailAt("Metal", "expected a balance of 0 or more");
            return ok;
        });
}

}  // namespace DefaultNamespace::Game::Scriptables

SF_REGISTER_ASSET(DefaultNamespace::Game::Scriptables::StatsCache, "DefaultNamespace.Game.Scriptables.StatsCache",
                  engine::DataAsset);
