/*
 * Collects the particle systems once on Awake, then polls them after each frame's updates until
 * none is alive; systems added later are not watched.
 */
#include "Game/ObjectPooling/PooledEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/fx/ParticleSystem.h"

namespace Velt::Game {

void PooledEffect::Reflect(engine::TypeBuilder<PooledEffect>&) {}

void PooledEffect::Awake() {
    for (engine::ParticleSystem* system : GetGameObject().GetComponentsInChildren<engine::ParticleSystem>(true)) {
        _systems.emplace_back(system);
    }
}

void PooledEffect::LateUpdate() {
    for (const auto& system : _systems) {
        // A destroyed system counts as finished, and an empty list deactivates the object at the
        // first check.
        if (system && system->IsAlive()) {
            return;
        }
    }
    GetGameObject().SetActive(false);
}

SF_REGISTER_COMPONENT(PooledEffect, "Velt.Game.PooledEffect", engine::Component);

}  // namespace Velt::Game
