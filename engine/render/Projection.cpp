/*
 * Converts points between world space and viewport pixels by way of the view-projection matrix,
 * the divide by w and a linear map between -1..1 and the viewport size. The top-left variants flip
 * y and leave the rest to the bottom-left ones.
 */
#include "engine/render/Projection.h"

namespace engine {

Vector3 WorldToScreenBottomLeft(const Matrix4& viewProjection, const Vector3& world, const Vector2& viewportSize) {
    const Vector4 clip = viewProjection * Vector4(world, 1.0f);
    const Vector3 ndc = Vector3(clip) / clip.w;
    return {(ndc.x + 1.0f) * 0.5f * viewportSize.x, (ndc.y + 1.0f) * 0.5f * viewportSize.y, ndc.z};
}

Vector3 WorldToScreenTopLeft(const Matrix4& viewProjection, const Vector3& world, const Vector2& viewportSize) {
    Vector3 screen = WorldToScreenBottomLeft(viewProjection, world, viewportSize);
    screen.y = viewportSize.y - screen.y;
    return screen;
}

Vector3 ScreenBottomLeftToWorld(const Matrix4& viewProjection, const Vector3& screen, const Vector2& viewportSize) {
    // The exact reverse of the pixel mapping: x = 200 in an 800 pixel wide viewport gives 200 /
    // 800 * 2 - 1 = -0.5.
    const Vector4 ndc{screen.x / viewportSize.x * 2.0f - 1.0f, screen.y / viewportSize.y * 2.0f - 1.0f, screen.z, 1.0f};
    const Vector4 world = glm::inverse(viewProjection) * ndc;
    return Vector3(world) / world.w;
}

Vector3 ScreenTopLeftToWorld(const Matrix4& viewProjection, const Vector3& screen, const Vector2& viewportSize) {
    return ScreenBottomLeftToWorld(viewProjection, {screen.x, viewportSize.y - screen.y, screen.z}, viewportSize);
}

}  // namespace engine
