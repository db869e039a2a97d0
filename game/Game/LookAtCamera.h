#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Transform;
}

// Turns its object to the camera's own rotation (not towards the camera's position) when it
// becomes active and after every frame's updates, so a label or icon reads flat on the screen
// wherever it stands while the camera pans and glides.
class LookAtCamera : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<LookAtCamera>& type);

    // Orients the object now; does nothing without a camera.
    void FaceCamera();
    // Takes the scene locator's CameraTransform when the reference is unset or destroyed.
    void GetCameraDependency();

protected:
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::Transform> _cam;
};
