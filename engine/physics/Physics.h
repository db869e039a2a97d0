#pragma once

#include <limits>

#include "engine/core/Layers.h"
#include "engine/physics/Ray.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;

// Ray casts against the registered colliders: every collider that is active and enabled, in
// any loaded scene. The registry is kept by the colliders themselves (OnEnable/OnDisable), so
// a cast never walks the scene. The registry belongs to the process, which runs one engine at a
// time; an engine's colliders leave it when its scenes unload.
class Physics {
public:
    // Every layer but "Ignore Raycast" (layer 2).
    static constexpr LayerMask DefaultRaycastLayers = AllLayers & ~(1u << 2);
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // Casts `ray` up to `maxDistance` world units (Physics::Infinity for no limit) against the
    // colliders whose object's layer is in `mask`, and fills `hit` with the nearest hit. Of
    // hits at the same distance the earliest registered collider wins. Returns false and
    // leaves `hit` untouched when nothing is hit, when the direction is zero or not finite, or
    // when maxDistance is negative.
    static bool Raycast(const Ray& ray, float maxDistance, LayerMask mask, RaycastHit& hit);

    // Colliders currently registered (active and enabled).
    [[nodiscard]] static int ColliderCount();

private:
    friend class Collider;
    static void Register(Collider& collider);
    static void Unregister(Collider& collider);
};

}  // namespace engine
