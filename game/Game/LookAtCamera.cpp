/*
 * Copies the camera's rotation onto the object when it is enabled and again in each LateUpdate,
 * fetching the camera from the Locator when it has none.
 */
#include "Game/LookAtCamera.h"

#include "Locator.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"

void LookAtCamera::Reflect(engine::TypeBuilder<LookAtCamera>& type) { type.Field("_cam", &LookAtCamera::_cam); }

void LookAtCamera::Awake() { GetCameraDependency(); }

void LookAtCamera::OnEnable() { FaceCamera(); }

void LookAtCamera::LateUpdate() { FaceCamera(); }

void LookAtCamera::GetCameraDependency() {
    // A camera set in the scene takes precedence over the locator's.
    if (_cam) return;
    if (const Locator* locator = Locator::Instance()) _cam = locator->CameraTransform;
}

void LookAtCamera::FaceCamera() {
    // Asked again on each call, so a locator that appears after Awake is still picked up.
    GetCameraDependency();
    if (!_cam) return;
    engine::Transform& transform = GetTransform();
    const engine::Quaternion rotation = _cam->Rotation();
    // The target lies one step along the camera's forward axis from the object itself, so the
    // object's place on the screen does not affect the result.
    transform.LookAt(transform.Position() + rotation * engine::Axis::Forward, rotation * engine::Axis::Up);
}

SF_REGISTER_COMPONENT(LookAtCamera, "LookAtCamera", engine::Component);
