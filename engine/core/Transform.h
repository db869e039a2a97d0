#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {

// Position, rotation and scale of a game object relative to its parent, and the parent-child
// links (children are owned by the GameObject; the Transform is their interface).
class Transform : public Component {
public:
    static void Reflect(TypeBuilder<Transform>& type);

    [[nodiscard]] const Vector3& LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const Vector3& p) { MoveTo(p); }
    [[nodiscard]] const Quaternion& LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const Quaternion& q) { _localRotation = glm::normalize(q); }
    [[nodiscard]] const Vector3& LocalScale() const { return _localScale; }
    void SetLocalScale(const Vector3& s) { _localScale = s; }

    // A root's world pose is its local pose; only children pay for the walk up.
    [[nodiscard]] Vector3 Position() const { return _parent ? ChildPosition() : _localPosition; }
    void SetPosition(const Vector3& world) { MoveTo(_parent ? ChildLocalPosition(world) : world); }
    [[nodiscard]] Quaternion Rotation() const { return _parent ? _parent->Rotation() * _localRotation : _localRotation; }
    void SetRotation(const Quaternion& world) {
        _localRotation = glm::normalize(_parent ? glm::inverse(_parent->Rotation()) * world : world);
    }
    [[nodiscard]] Vector3 EulerAngles() const { return ToEulerDegrees(Rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(EulerDegrees(degrees)); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(EulerDegrees(degrees)); }
    // The product of the scales down the hierarchy (exact for unrotated parents).
    [[nodiscard]] Vector3 LossyScale() const;

    [[nodiscard]] Matrix4 LocalMatrix() const;
    [[nodiscard]] Matrix4 LocalToWorldMatrix() const;
    [[nodiscard]] Matrix4 WorldToLocalMatrix() const;
    [[nodiscard]] Vector3 TransformPoint(const Vector3& local) const;
    [[nodiscard]] Vector3 InverseTransformPoint(const Vector3& world) const;
    [[nodiscard]] Vector3 TransformDirection(const Vector3& local) const { return Rotation() * local; }

    [[nodiscard]] Vector3 Forward() const { return Rotation() * Axis::Forward; }
    [[nodiscard]] Vector3 Up() const { return Rotation() * Axis::Up; }
    [[nodiscard]] Vector3 Right() const { return Rotation() * Axis::Right; }
    // Turns so that Forward points at the target, with Up as close to `up` as possible.
    void LookAt(const Vector3& worldTarget, const Vector3& up = Axis::Up);

    [[nodiscard]] Transform* Parent() const { return _parent; }
    // Moves the object under `parent` (null: the root of the parent's scene, or of the active
    // scene for a root). With worldPositionStays the world pose is kept, else the local one.
    // Moving into or out of the active hierarchy runs OnEnable/OnDisable as SetActive does.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    [[nodiscard]] int ChildCount() const;
    [[nodiscard]] Transform* GetChild(int index) const;
    [[nodiscard]] int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    // A descendant by "Child/Grandchild" path, or null.
    [[nodiscard]] Transform* Find(std::string_view path) const;
    [[nodiscard]] Transform* Root() const;

    // Grows whenever a UI object (a RectTransform) is moved through Transform rather than
    // through its anchors; canvases and layouts compare it to know whether a pass may be
    // skipped.
    [[nodiscard]] static std::uint64_t UiMoveVersion() { return _uiMoves; }

protected:
    // For RectTransform: its moves are counted, and the positions it derives are written here.
    void CountMoves() { _countsMoves = true; }
    void WriteDerivedLocalPosition(const Vector3& p) { _localPosition = p; }

private:
    friend class GameObject;

    [[nodiscard]] Vector3 ChildPosition() const;
    [[nodiscard]] Vector3 ChildLocalPosition(const Vector3& world) const;
    void MoveTo(const Vector3& p) {
        if (_countsMoves && p != _localPosition) ++_uiMoves;
        _localPosition = p;
    }

    static inline std::uint64_t _uiMoves = 0;
    // The parent object's transform, kept by GameObject whenever the parent link changes, so a
    // pose read or written every frame does not visit the game object.
    Transform* _parent = nullptr;
    bool _countsMoves = false;
    Vector3 _localPosition{0.0f};
    Quaternion _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 _localScale{1.0f};
};

}  // namespace engine
