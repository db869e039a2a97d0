#include "Game/Scriptables/StatsCache.h"
#include "engine/core/TypeBuilder.h"

namespace DefaultNamespace::Game::Scriptables {

void StatsCache::Reflect(engine::TypeBuilder<StatsCache>& type) {
    type.Field("Spice", &StatsCache::Spice).Field("Metal", &StatsCache::Metal);
}

}  // namespace DefaultNamespace::Game::Scriptables

SF_REGISTER_ASSET(DefaultNamespace::Game::Scriptables::StatsCache, "DefaultNamespace.Game.Scriptables.StatsCache",
                  engine::DataAsset);
