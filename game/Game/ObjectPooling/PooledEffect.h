#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class ParticleSystem;
}  // namespace engine

namespace Velt::Game {

// Puts a pooled effect away when it has played: once none of the particle systems on its
// object and children is alive (playing, or with particles left), the object deactivates,
// which returns it to its pool's rotation. A looping effect stays out until someone stops it.
class PooledEffect : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<PooledEffect>& type);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    std::vector<engine::Ref<engine::ParticleSystem>> _systems;
};

}  // namespace Velt::Game
