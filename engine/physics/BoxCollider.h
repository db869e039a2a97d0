#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A box in the object's local space: `Center` and `Size` are in local units, so the box turns,
// scales and moves with the object's transform (an oriented box in the world; a parent's
// non-uniform scale under rotation shears it exactly as it shears the object's model).
// A size of zero along an axis makes a flat rectangle that rays can still hit.
class BoxCollider : public Collider {
public:
    static void Reflect(TypeBuilder<BoxCollider>& type);

    [[nodiscard]] const Vector3& Center() const { return _center; }
    void SetCenter(const Vector3& center) { _center = center; }
    // Negative components are read as their absolute value.
    [[nodiscard]] const Vector3& Size() const { return _size; }
    void SetSize(const Vector3& size) { _size = size; }

protected:
    [[nodiscard]] bool IntersectRay(const Vector3& origin, const Vector3& direction, float maxDistance,
                                    RaycastHit& hit) const override;

private:
    Vector3 _center{0.0f};
    Vector3 _size{1.0f};
};

}  // namespace engine
