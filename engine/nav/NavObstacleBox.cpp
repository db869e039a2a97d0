/*
 * Keeps a box registered with the engine's NavWorld and turns the object's pose into the obstacle
 * the mesh is cut with. Enabling and disabling add and remove the box, while the setters just
 * store a value and mark the world dirty. NavWorld reads the box back through WorldObstacle at its
 * next refresh, so several edits between two path requests cost one update.
 */
#include "engine/nav/NavObstacleBox.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/nav/NavWorld.h"

namespace engine {

namespace {

// Shorter horizontal axes carry no usable yaw.
constexpr float MinAxisLength = 1e-5f;

// The object's turn about +Y in degrees, taken from where its forward axis points on the
// ground (its right axis when it looks straight up or down).
float YawDegrees(const Quaternion& rotation) {
    const Vector3 forward = rotation * Axis::Forward;
    if (std::abs(forward.x) + std::abs(forward.z) >= MinAxisLength) {
        return glm::degrees(std::atan2(forward.x, forward.z));
    }
    const Vector3 right = rotation * Axis::Right;
    // With the forward axis vertical, the right axis still lies on the ground: pointing along (0,
    // 0, -1) it gives atan2(1, 0), a yaw of 90.
    return glm::degrees(std::atan2(-right.z, right.x));
}

}  // namespace

void NavObstacleBox::SetCenter(Vector3 center) {
    _center = center;
    MarkDirty();
}

void NavObstacleBox::SetSize(Vector3 size) {
    _size = size;
    MarkDirty();
}

void NavObstacleBox::SetCarve(bool carve) {
    _carve = carve;
    MarkDirty();
}

NavObstacle NavObstacleBox::WorldObstacle() const {
    const Transform& transform = GetTransform();
    const float yaw = YawDegrees(transform.Rotation());
    const Quaternion yawRotation = glm::angleAxis(glm::radians(yaw), Axis::Up);
    NavObstacle obstacle;
    // The offset turns with the yaw alone, so a tilted object does not lift or sink its box.
    obstacle.center = transform.Position() + yawRotation * _center;
    obstacle.halfExtents = 0.5f * _size;
    obstacle.yawDegrees = yaw;
    return obstacle;
}

void NavObstacleBox::MarkDirty() const {
    // An inactive box is not registered, so its edits can wait: OnEnable adds it with its values
    // of that moment.
    if (IsActiveAndEnabled()) {
        Engine::Current().Navigation().MarkDirty();
    }
}

void NavObstacleBox::OnEnable() { Engine::Current().Navigation().AddObstacle(*this); }

void NavObstacleBox::OnDisable() {
    if (Engine::HasCurrent()) {
        Engine::Current().Navigation().RemoveObstacle(*this);
    }
}

void NavObstacleBox::Reflect(TypeBuilder<NavObstacleBox>& type) {
    type.Field("_center", &NavObstacleBox::_center)
        .Field("_size", &NavObstacleBox::_size)
        .Field("_carve", &NavObstacleBox::_carve);
}

SF_REGISTER_COMPONENT(NavObstacleBox, "NavObstacleBox", Component);

}  // namespace engine
