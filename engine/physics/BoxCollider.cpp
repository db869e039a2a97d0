#include "engine/physics/BoxCollider.h"

#include <cmath>
#include <limits>

#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"

namespace engine {

bool BoxCollider::IntersectRay(const Vector3& origin, const Vector3& direction, float maxDistance,
                               RaycastHit& hit) const {
    const Matrix4 toWorld = GetTransform().LocalToWorldMatrix();
    // A transform scaled to zero on some axis has no inverse and no volume to hit.
    if (std::abs(glm::determinant(glm::mat3(toWorld))) < 1e-12f) return false;
    const Matrix4 toLocal = glm::inverse(toWorld);

    // The world-to-local map is affine, so the ray parameter t is the same in both frames and,
    // with a unit world direction, it is the world distance.
    const Vector3 o = Vector3(toLocal * Vector4(origin, 1.0f));
    const Vector3 d = Vector3(toLocal * Vector4(direction, 0.0f));
    const Vector3 half = glm::abs(_size) * 0.5f;
    const Vector3 lo = _center - half;
    const Vector3 hi = _center + half;

    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(d[axis]) < 1e-12f) {
            // Parallel to this pair of faces: inside the slab or never.
            if (o[axis] < lo[axis] || o[axis] > hi[axis]) return false;
            continue;
        }
        float t1 = (lo[axis] - o[axis]) / d[axis];
        float t2 = (hi[axis] - o[axis]) / d[axis];
        float sign = -1.0f;  // entering through the low face
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1.0f;
        }
        if (t1 > tEnter) {
            tEnter = t1;
            enterAxis = axis;
            enterSign = sign;
        }
        if (t2 < tExit) tExit = t2;
        if (tEnter > tExit) return false;
    }
    // Behind the origin, or the origin is inside the box (such rays report no hit).
    if (enterAxis < 0 || tEnter < 0.0f || tEnter > maxDistance) return false;

    Vector3 localNormal{0.0f};
    localNormal[enterAxis] = enterSign;
    // Normals go to the world through the inverse transpose.
    const Vector3 worldNormal = glm::transpose(glm::mat3(toLocal)) * localNormal;
    hit.distance = tEnter;
    hit.point = origin + direction * tEnter;
    hit.normal = glm::normalize(worldNormal);
    return true;
}

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& type) {
    type.Field("_center", &BoxCollider::_center).Field("_size", &BoxCollider::_size);
}

SF_REGISTER_COMPONENT(BoxCollider, "BoxCollider", Collider);

}  // namespace engine
