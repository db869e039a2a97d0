/*
 * Computes poses by walking the parent links: a world matrix is the product of the local ones from
 * the root down, and world input comes back through the inverse. Structural changes take the
 * object's unique_ptr out of its owner, either the parent's child list or the scene's roots, and
 * hand it to another owner or another place. SetParent then compares the active state before and
 * after and has the World run the callbacks. The last part binds the local pose to authored
 * fields.
 */
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

namespace engine {

// Scale acts first, then rotation, then translation. Unrotated, with scale 2 and position x = 5,
// the local point x = 1 becomes 2, then 7.
Matrix4 Transform::LocalMatrix() const {
    Matrix4 m = glm::translate(Matrix4(1.0f), _localPosition);
    m *= glm::mat4_cast(_localRotation);
    m = glm::scale(m, _localScale);
    return m;
}

// Nothing is cached: each call multiplies up to the root, so a moved ancestor shows at once.
Matrix4 Transform::LocalToWorldMatrix() const {
    const Transform* p = Parent();
    return p ? p->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
}

// Needs a non-zero scale on every axis up the chain, since a zero makes the matrix singular.
Matrix4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

// Requires a parent; Position() tests for one before calling. The w of 1 lets the parent's
// translation apply.
Vector3 Transform::ChildPosition() const { return Vector3(_parent->LocalToWorldMatrix() * Vector4(_localPosition, 1.0f)); }

Vector3 Transform::ChildLocalPosition(const Vector3& world) const {
    return Vector3(_parent->WorldToLocalMatrix() * Vector4(world, 1.0f));
}

Vector3 Transform::LossyScale() const {
    const Transform* p = Parent();
    return p ? p->LossyScale() * _localScale : _localScale;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(LocalToWorldMatrix() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(WorldToLocalMatrix() * Vector4(world, 1.0f));
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& up) {
    const Vector3 dir = worldTarget - Position();
    // A target within about 1e-6 units gives no direction, and normalizing a zero vector would
    // yield NaN, so the rotation stays as it is.
    if (glm::dot(dir, dir) < 1e-12f) return;
    // glm::quatLookAtLH builds a rotation whose +Z looks along dir.
    SetRotation(glm::quatLookAtLH(glm::normalize(dir), up));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject& self = GetGameObject();
    GameObject* newParent = parent ? &parent->GetGameObject() : nullptr;
    // A null parent is a no-op only for a root that already sits in a scene.
    if (newParent == self.Parent() && (newParent || self._scene)) return;
    // The walk starts at the new parent itself, so parenting an object to itself is refused as
    // well as to a descendant.
    for (GameObject* p = newParent; p; p = p->Parent()) {
        if (p == &self) return;  // would make a cycle
    }
    // Pose, scene and active state all depend on the current parent, so they are read before the
    // detach.
    const Vector3 worldPos = Position();
    const Quaternion worldRot = Rotation();
    const Vector3 worldScale = LossyScale();
    Scene* oldScene = self.GetScene();
    const bool was = self.ActiveInHierarchy();

    std::unique_ptr<GameObject> owned = self.DetachFromParent();
    if (!owned) return;  // a detached root owned elsewhere cannot move
    if (newParent) {
        newParent->AttachChild(std::move(owned), -1);
    } else {
        Scene* scene = oldScene;
        if (!scene && Engine::HasCurrent()) scene = Engine::Current().Scenes().GetActiveScene();
        if (!scene) return;
        scene->InsertRoot(std::move(owned), -1);
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Transform* p = Parent();
        const Vector3 parentScale = p ? p->LossyScale() : Vector3(1.0f);
        // Undoes the new parent's scale per axis: world 6 under a parent scale of 2 gives local 3.
        // A zero parent axis takes the world value to avoid dividing by zero.
        _localScale = Vector3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                              parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                              parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z);
    }
    // Only a change counts: moving between two active parents runs no callbacks, while moving
    // under an inactive one deactivates the subtree.
    const bool now = self.ActiveInHierarchy();
    if (Engine::HasCurrent()) {
        if (!was && now) Engine::Current().World().Activate(self);
        if (was && !now) Engine::Current().World().Deactivate(self);
    }
}

int Transform::ChildCount() const { return static_cast<int>(GetGameObject().Children().size()); }

Transform* Transform::GetChild(int index) const {
    const auto& children = GetGameObject().Children();
    if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
    return &children[index]->GetTransform();
}

// Searches the owning list by address, so the cost grows with the number of siblings. An object in
// no list reports 0.
int Transform::GetSiblingIndex() const {
    const GameObject& self = GetGameObject();
    const auto* list = self.Parent() ? &self.Parent()->Children() : (self.GetScene() ? &self.GetScene()->Roots() : nullptr);
    if (!list) return 0;
    for (size_t i = 0; i < list->size(); ++i) {
        if ((*list)[i].get() == &self) return static_cast<int>(i);
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    GameObject& self = GetGameObject();
    // Parent and scene are read before detaching ends the link. The index is applied once the
    // object has left the list, so it counts the remaining siblings.
    GameObject* parent = self.Parent();
    Scene* scene = parent ? nullptr : self._scene;
    std::unique_ptr<GameObject> owned = self.DetachFromParent();
    if (!owned) return;
    if (parent) {
        parent->AttachChild(std::move(owned), index);
    } else if (scene) {
        scene->InsertRoot(std::move(owned), index);
    }
}

void Transform::SetAsLastSibling() { SetSiblingIndex(-1); }

Transform* Transform::Find(std::string_view path) const {
    GameObject* go = GetGameObject().FindPath(path);
    return go ? &go->GetTransform() : nullptr;
}

Transform* Transform::Root() const { return &GetGameObject().Root()->GetTransform(); }

}  // namespace engine

#include "engine/core/TypeBuilder.h"

namespace engine {

// The fields bind to the local members, not the setters, so loading a position does not pass
// through MoveTo or raise UiMoveVersion.
void Transform::Reflect(TypeBuilder<Transform>& type) {
    type.Field("position", &Transform::_localPosition)
        .Field("rotation", &Transform::_localRotation)
        .Field("scale", &Transform::_localScale);
}

SF_REGISTER_COMPONENT(Transform, "Transform", Component);

}  // namespace engine
