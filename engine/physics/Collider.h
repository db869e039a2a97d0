#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/physics/Ray.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

// Base of the shapes that ray casts can hit. A collider takes part in Physics::Raycast while it
// is active and enabled (it joins the physics registry in OnEnable and leaves in OnDisable);
// its object's layer decides which layer masks see it.
class Collider : public Component {
public:
    ~Collider() override;

    // Casts against this collider alone, whatever its layer and registration. `ray.direction`
    // need not be normalised. True when the ray enters the shape at a distance in
    // [0, maxDistance]; a ray whose origin lies inside the shape does not hit it.
    [[nodiscard]] bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

    // `direction` is unit length. Fills hit.point, hit.normal and hit.distance.
    [[nodiscard]] virtual bool IntersectRay(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            RaycastHit& hit) const = 0;

private:
    friend class Physics;
    int _registrySlot = -1;  // index in the physics registry while registered
};

}  // namespace engine
