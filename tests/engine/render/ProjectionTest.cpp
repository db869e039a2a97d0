/*
 * Checks the world-to-screen projections and their inverses by round trips, under an orthographic
 * left-handed camera and a perspective right-handed one. Both tests draw their cameras from
 * Cameras() and use one portrait viewport, so the aspect ratio built into the matrices agrees with
 * the size given to the projection functions.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "RenderTestScene.h"
#include "engine/render/Projection.h"

namespace engine::test {
namespace {

constexpr Vector2 kViewport{1080.0f, 1920.0f};

struct CameraCase {
    const char* name;
    Matrix4 viewProjection;
    Vector3 target;  // projects to the viewport centre
};

// The tilted camera must stay first, because the second test picks it by index 0.
std::vector<CameraCase> Cameras() {
    const TiltedCamera tilted({2, 0, -3}, 35.0f, 45.0f, 12.0f, kViewport.x / kViewport.y);
    const Matrix4 perspective = glm::perspectiveRH(glm::radians(50.0f), kViewport.x / kViewport.y, 0.5f, 100.0f) *
                                glm::lookAtRH(Vector3(4, 6, 10), Vector3(0, 1, 0), Axis::Up);
    return {{"tilted orthographic", tilted.ViewProjection(), {2, 0, -3}},
            {"perspective", perspective, {0, 1, 0}}};
}

TEST(Projection, ScreenPointsMapBackToTheirWorldPoints) {
    const Vector3 points[] = {{0, 0, 0}, {3, 1, -2}, {-5, 4, 6}, {0.25f, -1, 0.5f}};
    for (const CameraCase& camera : Cameras()) {
        for (const Vector3& p : points) {
            const Vector3 topLeft = WorldToScreenTopLeft(camera.viewProjection, p, kViewport);
            const Vector3 bottomLeft = WorldToScreenBottomLeft(camera.viewProjection, p, kViewport);
            EXPECT_NEAR(topLeft.x, bottomLeft.x, 1e-3f);
            EXPECT_NEAR(topLeft.y, kViewport.y - bottomLeft.y, 1e-3f);
            // Moving the origin from top to bottom changes y alone, so the depths must be equal to
            // the bit.
            EXPECT_EQ(topLeft.z, bottomLeft.z);
            // The inverse needs the depth as well as the pixel, since a pixel alone stands for a
            // whole line of world points.
            EXPECT_NEAR(glm::distance(ScreenTopLeftToWorld(camera.viewProjection, topLeft, kViewport), p), 0.0f, 1e-3f)
                << camera.name;
            EXPECT_NEAR(glm::distance(ScreenBottomLeftToWorld(camera.viewProjection, bottomLeft, kViewport), p), 0.0f,
                        1e-3f)
                << camera.name;
        }
    }
}

TEST(Projection, LookAtPointIsTheCentreAndNearerMeansSmallerDepth) {
    for (const CameraCase& camera : Cameras()) {
        const Vector3 centre = WorldToScreenTopLeft(camera.viewProjection, camera.target, kViewport);
        EXPECT_NEAR(centre.x, kViewport.x / 2, 1e-2f) << camera.name;
        EXPECT_NEAR(centre.y, kViewport.y / 2, 1e-2f) << camera.name;
        // The tilted camera's target is 50 units from the eye, between planes at 0.1 and 200. In a
        // -1..1 range that is 2 * 49.9 / 199.9 - 1, about -0.5.
        EXPECT_GT(centre.z, -1.0f);
        EXPECT_LT(centre.z, 1.0f);
    }
    // The tilted camera looks down: a point above the target is nearer and higher on screen.
    const CameraCase tilted = Cameras()[0];
    const Vector3 ground = WorldToScreenTopLeft(tilted.viewProjection, tilted.target, kViewport);
    const Vector3 raised = WorldToScreenTopLeft(tilted.viewProjection, tilted.target + Axis::Up, kViewport);
    EXPECT_LT(raised.z, ground.z);
    EXPECT_LT(raised.y, ground.y);
    // The camera is pitched and yawed but not rolled, so world up runs straight up the screen and
    // x stays put.
    EXPECT_NEAR(raised.x, ground.x, 1e-3f);
}

}  // namespace
}  // namespace engine::test
