#pragma once

#include "engine/core/Math.h"

namespace engine {

// Mapping between world space and screen pixels through a view-projection matrix
// (projection * view) with OpenGL clip conventions: normalised device coordinates run -1..1 on
// each axis, and depth runs from -1 at the near plane to +1 at the far plane.
//
// Screen results are (x, y, depth): x, y in pixels of a viewport of `viewportSize` pixels, and
// the normalised device depth, so a smaller depth is nearer the camera. The results are
// meaningful for points in front of the camera, which is every point for an orthographic one.

// Pixels measured from the bottom-left corner of the viewport, y up.
[[nodiscard]] Vector3 WorldToScreenBottomLeft(const Matrix4& viewProjection, const Vector3& world,
                                              const Vector2& viewportSize);
// Pixels measured from the top-left corner of the viewport, y down (the screen pass's space).
[[nodiscard]] Vector3 WorldToScreenTopLeft(const Matrix4& viewProjection, const Vector3& world,
                                           const Vector2& viewportSize);

// The inverses: a screen point (x, y, depth) back to world space. Pass the same
// view-projection matrix; it is inverted here.
[[nodiscard]] Vector3 ScreenBottomLeftToWorld(const Matrix4& viewProjection, const Vector3& screen,
                                              const Vector2& viewportSize);
[[nodiscard]] Vector3 ScreenTopLeftToWorld(const Matrix4& viewProjection, const Vector3& screen,
                                           const Vector2& viewportSize);

}  // namespace engine
