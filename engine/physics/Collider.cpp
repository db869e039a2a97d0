/*
 * Keeps a collider in the physics registry while it is enabled, and tests a single ray against its
 * shape by normalising the direction before calling the virtual IntersectRay.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/core/TypeBuilder.h"
#include "engine/physics/Physics.h"

namespace engine {

Collider::~Collider() {
    // Normally gone already through OnDisable; this covers a component deleted while live.
    Physics::Unregister(*this);
}

void Collider::OnEnable() { Physics::Register(*this); }

void Collider::OnDisable() { Physics::Unregister(*this); }

bool Collider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    const float length = glm::length(ray.direction);
    // The negated comparisons also turn away a NaN length or maxDistance, while an infinite
    // maxDistance passes.
    if (!(length > 0.0f) || !std::isfinite(length) || !(maxDistance >= 0.0f)) return false;
    RaycastHit found;
    if (!IntersectRay(ray.origin, ray.direction / length, maxDistance, found)) return false;
    found.collider = const_cast<Collider*>(this);
    hit = found;
    return true;
}

SF_REGISTER_COMPONENT(Collider, "Collider", Component);

}  // namespace engine
