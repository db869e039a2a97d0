#pragma once

#include "engine/core/Math.h"

namespace engine {

// A half-line in world space: the points origin + direction * t for t >= 0. Ray casts use the
// direction normalised, so distances along a ray are in world units whatever its length.
struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};

    // The point `distance` world units along the (normalised) direction. The direction must
    // not be zero.
    [[nodiscard]] Vector3 GetPoint(float distance) const { return origin + glm::normalize(direction) * distance; }
};

}  // namespace engine
