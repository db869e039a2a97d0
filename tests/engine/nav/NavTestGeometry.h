#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavObstacle.h"

// Ground-plane measures shared by the agent and navigation world tests.
namespace engine::navtest {

// Signed distance on the ground plane from `point` to the footprint of a box of `halfExtents`
// centred at `center` and turned by `yawDegrees`: negative inside.
inline float FootprintDistance(Vector3 point, const NavObstacle& box) {
    const Quaternion toLocal = glm::angleAxis(glm::radians(-box.yawDegrees), Axis::Up);
    const Vector3 local = toLocal * (point - box.center);
    const float dx = std::abs(local.x) - box.halfExtents.x;
    const float dz = std::abs(local.z) - box.halfExtents.z;
    if (dx < 0.0f && dz < 0.0f) {
        return std::max(dx, dz);
    }
    return std::hypot(std::max(dx, 0.0f), std::max(dz, 0.0f));
}

// Smallest footprint distance over points sampled every 2 cm along the polyline.
inline float PathClearance(const std::vector<Vector3>& corners, const NavObstacle& box) {
    float clearance = 1e9f;
    for (size_t i = 1; i < corners.size(); ++i) {
        const Vector3 a = corners[i - 1];
        const Vector3 b = corners[i];
        const int samples = std::max(1, static_cast<int>(glm::length(b - a) / 0.02f));
        for (int s = 0; s <= samples; ++s) {
            const float t = static_cast<float>(s) / static_cast<float>(samples);
            clearance = std::min(clearance, FootprintDistance(a + (b - a) * t, box));
        }
    }
    return clearance;
}

inline float PathLength(const std::vector<Vector3>& corners) {
    float length = 0.0f;
    for (size_t i = 1; i < corners.size(); ++i) {
        length += glm::length(corners[i] - corners[i - 1]);
    }
    return length;
}

inline float HorizontalDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace engine::navtest
