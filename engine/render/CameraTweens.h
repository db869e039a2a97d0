#pragma once

#include "engine/tween/Tween.h"

namespace engine {

class Camera;

// Animates the camera's orthographic size; the tween targets the camera component, so
// KillTarget(&camera) stops a running zoom without touching moves of its transform.
Tween TweenOrthographicSize(Camera& camera, float endSize, float duration);

}  // namespace engine
