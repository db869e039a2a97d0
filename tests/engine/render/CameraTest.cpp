/*
 * Checks an orthographic camera by projecting world points to pixels and back, by casting screen
 * rays, and by comparing its matrices with that mapping. The fixture places one tilted camera for
 * the mapping tests, and expected values assume a 1080 by 1920 pixel view with the origin at the
 * bottom left and depth in z. The later tests build their own engine and look at viewport changes
 * and at which camera counts as the main one. In each test an Engine exists before the first
 * GameObject is created.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace {

using engine::Camera;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

// The game's 3/4 view: above and behind the origin, pitched 45 degrees down.
class RotatedCameraTest : public ::testing::Test {
protected:
    // Position and pitch are chosen so the view axis runs through the world origin: from (0, 20,
    // -20), the direction (0, -s, s) with s = sqrt(0.5) reaches it after 40 * s, about 28.28
    // units.
    void SetUp() override {
        GameObject* go = GameObject::Create("Main Camera");
        go->GetTransform().SetPosition({0.0f, 20.0f, -20.0f});
        go->GetTransform().SetEulerAngles({45.0f, 0.0f, 0.0f});
        camera = go->AddComponent<Camera>();
        camera->SetOrthographicSize(10.0f);
    }

    // As a fixture member it is constructed before SetUp runs, so the objects made there already
    // have an engine.
    engine::Engine engine;
    Camera* camera = nullptr;
};

// The tolerance is absolute and applies per component. Failures are reported from these lines, so
// looping callers add a SCOPED_TRACE to name the point.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(RotatedCameraTest, ProjectsKnownPointsFromTheBottomLeftCorner) {
    // Half height 10, half width 10 * 1080 / 1920 = 5.625 world units.
    struct Case {
        Vector3 world;
        Vector3 screen;
    };
    // Sine and cosine of 45 degrees. Moving 10 along world z adds 10 * s to both depth and screen
    // height: 7.07 of the 10 unit half height is about 679 pixels above 960. Moving 5 along x
    // gives 540 + 540 * 5 / 5.625 = 1020.
    const float s = std::sqrt(0.5f);
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, {540.0f, 960.0f, 40.0f * s}},                  // on the camera axis
        {{5.0f, 0.0f, 0.0f}, {1020.0f, 960.0f, 40.0f * s}},                 // to the right
        {{0.0f, 0.0f, 10.0f}, {540.0f, 960.0f + 960.0f * 10.0f * s / 10.0f, 50.0f * s}},  // farther away shows higher
        {{-5.625f, 20.0f - 10.0f / s, -20.0f}, {0.0f, 0.0f, 10.0f}},        // the bottom-left corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.world.x << "," << c.world.y << "," << c.world.z);
        ExpectNear(camera->WorldToScreenPoint(c.world), c.screen, 0.05f);
    }
}

TEST_F(RotatedCameraTest, RayFromAProjectedPointPassesThroughThePoint) {
    const Vector3 points[] = {{0.0f, 0.0f, 0.0f}, {3.0f, 1.0f, -2.0f}, {-4.0f, 0.0f, 5.0f}, {2.5f, 3.0f, 7.0f}};
    for (const Vector3& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y << "," << p.z);
        const Vector3 screen = camera->WorldToScreenPoint(p);
        // Feeding back the full screen point, depth included, must undo the projection; x and y
        // alone would fix just a line in the world.
        ExpectNear(camera->ScreenToWorldPoint(screen), p, 1e-3f);

        const engine::Ray ray = camera->ScreenPointToRay({screen.x, screen.y});
        const Vector3 dir = glm::normalize(ray.direction);
        // Length of the offset from the ray's origin measured along the ray. It drops any sideways
        // error, which is why the point is also rebuilt from it below.
        const float along = glm::dot(p - ray.origin, dir);
        // The ray starts on the near plane and reaches the point at its depth.
        EXPECT_NEAR(along, screen.z - camera->NearClipPlane(), 1e-3f);
        ExpectNear(ray.origin + dir * along, p, 1e-3f);
    }
}

TEST_F(RotatedCameraTest, ScreenCentreLiesOnTheCameraAxis) {
    const Vector3 forward = camera->GetTransform().Forward();
    const Vector3 position = camera->GetTransform().Position();
    const engine::Ray ray = camera->ScreenPointToRay({540.0f, 960.0f});
    ExpectNear(ray.origin, position + forward * camera->NearClipPlane(), 1e-4f);
    ExpectNear(glm::normalize(ray.direction), forward, 1e-5f);
    ExpectNear(camera->WorldToScreenPoint(position + forward * 25.0f), {540.0f, 960.0f, 25.0f}, 1e-3f);

    // Every screen ray is parallel under an orthographic camera.
    const engine::Ray corner = camera->ScreenPointToRay({0.0f, 1920.0f});
    ExpectNear(glm::normalize(corner.direction), forward, 1e-5f);
}

TEST_F(RotatedCameraTest, MatricesAgreeWithTheScreenMapping) {
    // glm multiplies column vectors from the right, so the view matrix is applied first.
    const glm::mat4 viewProjection = camera->ProjectionMatrix() * camera->ViewMatrix();
    const Vector3 forward = camera->GetTransform().Forward();
    const Vector3 position = camera->GetTransform().Position();
    // The last two points sit on the near and far planes and pin both ends of the depth range.
    const Vector3 points[] = {{1.0f, 2.0f, 3.0f}, {-4.0f, 0.0f, 8.0f}, position + forward * camera->NearClipPlane(),
                              position + forward * camera->FarClipPlane()};
    for (const Vector3& p : points) {
        const Vector4 clip = viewProjection * Vector4(p, 1.0f);
        const Vector3 screen = camera->WorldToScreenPoint(p);
        // An orthographic projection leaves w at 1, so clip coordinates can be compared without a
        // perspective divide.
        EXPECT_NEAR(clip.w, 1.0f, 1e-6f);
        EXPECT_NEAR((clip.x + 1.0f) * 0.5f * 1080.0f, screen.x, 0.05f);
        EXPECT_NEAR((clip.y + 1.0f) * 0.5f * 1920.0f, screen.y, 0.05f);
        // Clip depth is expected to run linearly from 0 at the near plane to 1 at the far plane,
        // not from -1 to 1.
        const float depth01 = (screen.z - camera->NearClipPlane()) / (camera->FarClipPlane() - camera->NearClipPlane());
        EXPECT_NEAR(clip.z, depth01, 1e-4f);
    }
}

TEST(CameraTest, ViewportAndSizeChangeTheProjection) {
    engine::Engine engine;
    Camera* camera = GameObject::Create("Camera")->AddComponent<Camera>();
    camera->SetOrthographicSize(2.0f);
    camera->SetPixelSize(800, 400);  // landscape: half width 4
    EXPECT_FLOAT_EQ(camera->Aspect(), 2.0f);
    // With half width 4 and half height 2, the point (4, 2) lands on the top-right corner, and its
    // z of 5 is the depth of a camera left at its default transform.
    ExpectNear(camera->WorldToScreenPoint({4.0f, 2.0f, 5.0f}), {800.0f, 400.0f, 5.0f}, 1e-3f);

    // Bad values are refused and change nothing.
    camera->SetPixelSize(0, 400);
    camera->SetOrthographicSize(0.0f);
    camera->SetOrthographicSize(-3.0f);
    EXPECT_EQ(camera->PixelWidth(), 800);
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 2.0f);
}

TEST(CameraTest, MainIsTheFlaggedCameraElseTheFirstEnabled) {
    engine::Engine engine;
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* first = GameObject::Create("First")->AddComponent<Camera>();
    Camera* second = GameObject::Create("Second")->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), first);

    // The flag outranks creation order, and an inactive object loses its claim even while flagged.
    second->SetIsMainCamera(true);
    EXPECT_EQ(Camera::Main(), second);

    second->GetGameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);

    // The flag survives deactivation: the second camera is main again without being flagged anew.
    second->GetGameObject().SetActive(true);
    EXPECT_EQ(Camera::Main(), second);
    engine::Destroy(&second->GetGameObject());
    // The check follows a full frame, so the test asks just that the destroyed camera is gone by
    // the end of that frame.
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(Camera::Main(), nullptr);
}

}  // namespace
