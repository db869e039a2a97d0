/*
 * Converts between Euler degrees and quaternions; both directions rely on the same Y * X * Z
 * product, so a change of order in one must be made in the other.
 */
#include "engine/core/Math.h"

#include <cmath>

namespace engine {

Quaternion EulerDegrees(const Vector3& degrees) {
    const Vector3 r = glm::radians(degrees);
    const Quaternion qx = glm::angleAxis(r.x, Axis::Right);
    const Quaternion qy = glm::angleAxis(r.y, Axis::Up);
    const Quaternion qz = glm::angleAxis(r.z, Axis::Forward);
    return qy * qx * qz;
}

Vector3 ToEulerDegrees(const Quaternion& q) {
    // Decomposes R = Ry * Rx * Rz.
    const glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]
    const float sinX = -m[2][1];
    float x = std::asin(glm::clamp(sinX, -1.0f, 1.0f));
    float y;
    float z;
    // Near X = 90 or -90 degrees, Y and Z turn about the same axis and only their combination is
    // known. Z becomes 0 and Y takes it all: (90, 30, 10) comes back as (90, 20, 0).
    if (std::abs(sinX) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    Vector3 deg = glm::degrees(Vector3{x, y, z});
    for (int i = 0; i < 3; ++i) {
        // fmod keeps the dividend's sign, hence the added turn: -90 gives 270.
        deg[i] = std::fmod(deg[i] + 360.0f, 360.0f);
    }
    return deg;
}

}  // namespace engine
