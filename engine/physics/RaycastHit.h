#pragma once

#include "engine/core/Math.h"

namespace engine {

class Collider;
class GameObject;
class Transform;

// The result of a ray cast. It points at live scene objects: read it in the frame of the
// cast and do not keep it (the collider may be destroyed at the end of the frame).
struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point{0.0f};   // world position of the hit
    Vector3 normal{0.0f};  // unit world normal of the face that was hit
    float distance = 0.0f; // world units from the ray's origin

    // The collider's object and transform; null when nothing was hit.
    [[nodiscard]] GameObject* GetGameObject() const;
    [[nodiscard]] Transform* GetTransform() const;
};

}  // namespace engine
