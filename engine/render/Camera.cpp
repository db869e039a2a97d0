/*
 * Keeps a process-wide list of enabled cameras and converts points between world, camera and
 * screen space for an orthographic view. OnEnable and OnDisable maintain the list that Main
 * searches, and Awake repairs unusable authored values. The projection and both point conversions
 * take the visible rectangle from HalfExtents, so what is drawn and what is picked agree.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include "engine/services/Log.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"

namespace engine {

namespace {
// Built on the first call, so using the list does not depend on the order in which statics are
// initialised.
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

void Remove(Camera* camera) {
    auto& list = Cameras();
    list.erase(std::remove(list.begin(), list.end(), camera), list.end());
}
}  // namespace

Camera* Camera::Main() {
    const auto& list = Cameras();
    for (Camera* c : list) {
        // When several cameras are flagged, the one enabled earliest wins.
        if (c->_isMainCamera) return c;
    }
    return list.empty() ? nullptr : list.front();
}

const std::vector<Camera*>& Camera::AllCameras() { return Cameras(); }

Camera::~Camera() {
    // A camera destroyed while still registered would leave a dangling pointer in the list.
    if (_registered) Remove(this);
}

void Camera::Awake() {
    // Authored values that would make the projection degenerate fall back to the defaults.
    if (!(_orthographicSize > 0.0f) || !std::isfinite(_orthographicSize)) {
        Log::Warning("Camera '{}': orthographic size {} is not positive; using 5", GetGameObject().HierarchyPath(),
                     _orthographicSize);
        _orthographicSize = 5.0f;
    }
    // The negated comparison also catches NaN, and equal planes would make the projection divide
    // by zero. Both planes are replaced together, because a default far plane could still lie in
    // front of the authored near one.
    if (!(_farClipPlane > _nearClipPlane)) {
        Log::Warning("Camera '{}': far clip plane {} is not beyond the near plane {}; using 0.3 and 1000",
                     GetGameObject().HierarchyPath(), _farClipPlane, _nearClipPlane);
        _nearClipPlane = 0.3f;
        _farClipPlane = 1000.0f;
    }
}

void Camera::OnEnable() {
    // Keeps a camera from entering the list twice.
    if (_registered) return;
    Cameras().push_back(this);
    _registered = true;
}

void Camera::OnDisable() {
    Remove(this);
    _registered = false;
}

void Camera::SetOrthographicSize(float size) {
    if (!(size > 0.0f) || !std::isfinite(size)) {
        Log::Warning("Camera '{}': orthographic size {} refused (it must be positive)", GetGameObject().HierarchyPath(),
                     size);
        return;
    }
    _orthographicSize = size;
}

void Camera::SetPixelSize(int width, int height) {
    // Besides being meaningless, a zero height would make Aspect divide by zero.
    if (width < 1 || height < 1) {
        Log::Warning("Camera '{}': viewport {}x{} refused", GetGameObject().HierarchyPath(), width, height);
        return;
    }
    _pixelWidth = width;
    _pixelHeight = height;
}

// With size 5 and a 1080 x 1920 viewport the aspect is 0.5625, giving half extents of 2.8125 by 5.
Vector2 Camera::HalfExtents() const { return {_orthographicSize * Aspect(), _orthographicSize}; }

Matrix4 Camera::CameraToWorldMatrix() const {
    const Transform& t = GetTransform();
    return glm::translate(Matrix4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
}

Matrix4 Camera::ViewMatrix() const {
    // A rigid pose inverts as its transposed rotation and negated, rotated translation.
    const Transform& t = GetTransform();
    const glm::mat3 inverseRotation = glm::transpose(glm::mat3_cast(t.Rotation()));
    Matrix4 view(inverseRotation);
    // The translation is rotated into camera axes: an unrotated camera at x = 3 gets -3 here, so
    // the world point x = 3 lands at camera x = 0.
    view[3] = Vector4(-(inverseRotation * t.Position()), 1.0f);
    return view;
}

Matrix4 Camera::ProjectionMatrix() const {
    const Vector2 half = HalfExtents();
    return glm::orthoLH_ZO(-half.x, half.x, -half.y, half.y, _nearClipPlane, _farClipPlane);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 p = Vector3(ViewMatrix() * Vector4(world, 1.0f));
    const Vector2 half = HalfExtents();
    // Maps [-half, half] to [0, pixels]: at size 5 and height 1920, a point 2.5 above the centre
    // gives 0.75 * 1920 = 1440. Depth passes through unscaled, which lets ScreenToWorldPoint undo
    // the mapping.
    return {(p.x / half.x * 0.5f + 0.5f) * static_cast<float>(_pixelWidth),
            (p.y / half.y * 0.5f + 0.5f) * static_cast<float>(_pixelHeight), p.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    const Vector2 half = HalfExtents();
    const Vector3 p{(screen.x / static_cast<float>(_pixelWidth) * 2.0f - 1.0f) * half.x,
                    (screen.y / static_cast<float>(_pixelHeight) * 2.0f - 1.0f) * half.y, screen.z};
    return Vector3(CameraToWorldMatrix() * Vector4(p, 1.0f));
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const {
    return {ScreenToWorldPoint({screen.x, screen.y, _nearClipPlane}), GetTransform().Forward()};
}

void Camera::Reflect(TypeBuilder<Camera>& type) {
    // The viewport size and registration flag stay out of the reflected fields; SetPixelSize and
    // OnEnable set them at run time.
    type.Field("_orthographicSize", &Camera::_orthographicSize)
        .Field("_nearClipPlane", &Camera::_nearClipPlane)
        .Field("_farClipPlane", &Camera::_farClipPlane)
        .Field("_backgroundColor", &Camera::_backgroundColor)
        .Field("_cullingMask", &Camera::_cullingMask)
        .Field("_isMainCamera", &Camera::_isMainCamera);
}

SF_REGISTER_COMPONENT(Camera, "Camera", Component);

}  // namespace engine
