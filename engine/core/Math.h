#pragma once

// The engine's vector types: glm with left-handed conventions of a Y-up world.
// +X right, +Y up, +Z forward (into the screen for an unrotated camera).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;  // glm stores (w, x, y, z); construct with glm::quat(w, x, y, z)
using Matrix4 = glm::mat4;

namespace Axis {
inline constexpr Vector3 Right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Forward{0.0f, 0.0f, 1.0f};
}  // namespace Axis

// Rotation from Euler angles in degrees, applied Z, then X, then Y (yaw outermost).
Quaternion EulerDegrees(const Vector3& degrees);
// The Euler angles in degrees (the inverse of EulerDegrees, angles in [0, 360)).
Vector3 ToEulerDegrees(const Quaternion& rotation);

}  // namespace engine
