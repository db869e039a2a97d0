/*
 * Keeps one process-wide list of colliders and finds the nearest one a ray hits. Each registered
 * collider stores its own index in the list, which makes a repeated Register or Unregister do
 * nothing and spares removal a search. Raycast tests the list in order, shortening the reach to
 * the best hit so far.
 */
#include "engine/physics/Physics.h"

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace engine {

namespace {
// Registration order is kept (removal closes the gap) so ties resolve the same way each run.
std::vector<Collider*>& Registry() {
    static std::vector<Collider*> colliders;
    return colliders;
}
}  // namespace

void Physics::Register(Collider& collider) {
    if (collider._registrySlot >= 0) return;
    auto& list = Registry();
    collider._registrySlot = static_cast<int>(list.size());
    list.push_back(&collider);
}

void Physics::Unregister(Collider& collider) {
    if (collider._registrySlot < 0) return;
    auto& list = Registry();
    const size_t slot = static_cast<size_t>(collider._registrySlot);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(slot));
    // Closing the gap moves later colliders down by one: removing slot 1 of 4 turns slots 2 and 3
    // into 1 and 2.
    for (size_t i = slot; i < list.size(); ++i) list[i]->_registrySlot = static_cast<int>(i);
    collider._registrySlot = -1;
}

int Physics::ColliderCount() { return static_cast<int>(Registry().size()); }

bool Physics::Raycast(const Ray& ray, float maxDistance, LayerMask mask, RaycastHit& hit) {
    const float length = glm::length(ray.direction);
    if (!(length > 0.0f) || !std::isfinite(length) || !(maxDistance >= 0.0f)) return false;
    const Vector3 direction = ray.direction / length;

    bool found = false;
    float nearest = maxDistance;
    RaycastHit best;
    for (Collider* collider : Registry()) {
        if (!MaskContains(mask, collider->GetGameObject().GetLayer())) continue;
        RaycastHit candidate;
        // With nearest as the limit, a shape can reject farther hits itself; one at exactly that
        // distance may still come back.
        if (!collider->IntersectRay(ray.origin, direction, nearest, candidate)) continue;
        // Strictly nearer only: the earlier collider keeps a tie.
        if (found && !(candidate.distance < nearest)) continue;
        candidate.collider = collider;
        best = candidate;
        nearest = candidate.distance;
        found = true;
    }
    if (found) hit = best;
    return found;
}

}  // namespace engine
