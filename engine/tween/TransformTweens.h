#pragma once

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class Transform;

// Tweens of a transform's pose on the current engine's TweenSystem. Each one targets the
// transform (so TweenSystem::CompleteTarget(&transform) / KillTarget(&transform) find it) and
// stops silently once the transform's object has been deleted. Durations in seconds; the
// start is the pose when the tween starts playing (after its delay).

// World position.
Tween TweenPosition(Transform& transform, const Vector3& endWorld, float duration);
// World y alone; x and z stay free for other movers.
Tween TweenPositionY(Transform& transform, float endWorldY, float duration);
// Position relative to the parent.
Tween TweenLocalPosition(Transform& transform, const Vector3& endLocal, float duration);
Tween TweenLocalScale(Transform& transform, const Vector3& endScale, float duration);
// World rotation, along the shortest arc.
Tween TweenRotation(Transform& transform, const Quaternion& endWorld, float duration);
// Rotation relative to the parent, along the shortest arc.
Tween TweenLocalRotation(Transform& transform, const Quaternion& endLocal, float duration);

}  // namespace engine
