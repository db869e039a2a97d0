/*
 * Builds each tween from a getter, a setter and an end value, and hands them to the current
 * engine's TweenSystem with the transform as target. The functions differ only in which part of
 * the pose they read and write, and in whether that is in world or parent space.
 */
#include "engine/tween/TransformTweens.h"

#include "engine/Engine.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

// The accessors capture only the transform pointer, so they fit std::function's inline
// buffer and creating these tweens allocates nothing; the target check keeps them from
// touching a deleted transform.

Tween TweenPosition(Transform& transform, const Vector3& endWorld, float duration) {
    // The same pointer is the tween's target and what both accessors capture, so the target check
    // covers exactly the object they touch.
    Transform* t = &transform;
    return Engine::Current().Tweens().To(
        t, [t] { return t->Position(); }, [t](Vector3 p) { t->SetPosition(p); }, endWorld, duration);
}

Tween TweenPositionY(Transform& transform, float endWorldY, float duration) {
    Transform* t = &transform;
    return Engine::Current().Tweens().To(
        t, [t] { return t->Position().y; },
        [t](float y) {
            // The position is read again on every write. If another mover has changed x from 1 to
            // 4 meanwhile, writing y = 5 keeps x at 4.
            Vector3 p = t->Position();
            p.y = y;
            t->SetPosition(p);
        },
        endWorldY, duration);
}

// The end is in the parent's space, so a parent that moves during the tween carries the transform
// along.
Tween TweenLocalPosition(Transform& transform, const Vector3& endLocal, float duration) {
    Transform* t = &transform;
    return Engine::Current().Tweens().To(
        t, [t] { return t->LocalPosition(); }, [t](Vector3 p) { t->SetLocalPosition(p); }, endLocal, duration);
}

Tween TweenLocalScale(Transform& transform, const Vector3& endScale, float duration) {
    Transform* t = &transform;
    return Engine::Current().Tweens().To(
        t, [t] { return t->LocalScale(); }, [t](Vector3 s) { t->SetLocalScale(s); }, endScale, duration);
}

Tween TweenRotation(Transform& transform, const Quaternion& endWorld, float duration) {
    Transform* t = &transform;
    return Engine::Current().Tweens().To(
        t, [t] { return t->Rotation(); }, [t](Quaternion q) { t->SetRotation(q); }, endWorld, duration);
}

Tween TweenLocalRotation(Transform& transform, const Quaternion& endLocal, float duration) {
    Transform* t = &transform;
    return Engine::Current().Tweens().To(
        t, [t] { return t->LocalRotation(); }, [t](Quaternion q) { t->SetLocalRotation(q); }, endLocal, duration);
}

}  // namespace engine
