/*
 * Checks that an object with LookAtCamera copies the camera's rotation instead of aiming at the
 * camera's position. Small scenes are loaded from JSON, and the Locator's CameraTransform field
 * names the camera to copy. World rotations are then compared right after loading and again after
 * stepping frames.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Game/LookAtCamera.h"
#include "Locator.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "support/EngineFixture.h"

namespace sandforge::test {
namespace {

class LookAtCameraTest : public EngineFixture {
protected:
    // The Locator singleton is static state, so it is cleared here for the next test. A derived
    // destructor body runs before the base fixture's destructor.
    ~LookAtCameraTest() override { SingletonBehaviour<Locator>::ResetForTests(); }
};

// The same rotation (q and -q are one rotation).
bool SameRotation(const engine::Quaternion& a, const engine::Quaternion& b) {
    // For unit quaternions the dot product is the cosine of half the angle between them, so 1e-4
    // tolerates about 1.6 degrees.
    return std::abs(std::abs(glm::dot(a, b)) - 1.0f) < 1e-4f;
}

TEST_F(LookAtCameraTest, AFacingObjectTakesTheCamerasRotationWhereverItStands) {
    SingletonBehaviour<Locator>::ResetForTests();
    ASSERT_NE(LoadSceneText(R"({"objects": [
      {"name": "Locator", "components": [{"type": "Locator", "fields": {"CameraTransform": {"ref": "cam"}}}]},
      {"name": "Rig", "transform": {"rotation": [40, 45, 0]}, "children": [
        {"name": "Camera", "id": "cam", "transform": {"position": [0, 0, -40]}}]},
      {"name": "Label", "transform": {"position": [12, 3, -7], "rotation": [0, 170, 20]}, "components": [{"type": "LookAtCamera"}]},
      {"name": "Tilted", "transform": {"rotation": [0, 0, 90]}, "children": [
        {"name": "Sign", "transform": {"position": [-5, 0, 9]}, "components": [{"type": "LookAtCamera"}]}]}
    ]})"),
              nullptr);
    engine::Transform& camera = engine::FindObject("Camera")->GetTransform();
    const engine::Transform& label = engine::FindObject("Label")->GetTransform();
    const engine::Transform& sign = engine::FindObject("Sign")->GetTransform();
    // On activation already, before any frame, and under a rotated parent.
    EXPECT_TRUE(SameRotation(label.Rotation(), camera.Rotation()));
    EXPECT_TRUE(SameRotation(sign.Rotation(), camera.Rotation()));
    // The label stands off the camera's view axis, so copying the rotation and facing along the
    // line from the camera give different directions. A dot product under 0.999 keeps them more
    // than about 2.5 degrees apart.
    const engine::Vector3 toCamera = glm::normalize(camera.Position() - label.Position());
    EXPECT_LT(glm::dot(label.Forward(), -toCamera), 0.999f) << "it does not point at the camera's position";

    // The camera is a child of the rig, so this turns it and moves it. The references taken above
    // stay in use and read the new pose.
    engine::FindObject("Rig")->GetTransform().SetEulerAngles(engine::Vector3(30.0f, -60.0f, 5.0f));
    Step();
    EXPECT_TRUE(SameRotation(label.Rotation(), camera.Rotation())) << "from the next late update on";
    EXPECT_TRUE(SameRotation(sign.Rotation(), camera.Rotation()));
}

TEST_F(LookAtCameraTest, WithoutACameraTheObjectKeepsItsRotation) {
    ASSERT_NE(LoadSceneText(R"({"objects": [
      {"name": "Label", "transform": {"rotation": [0, 90, 0]}, "components": [{"type": "LookAtCamera"}]}]})"),
              nullptr);
    // The scene has no Locator, so there is no camera to copy and the authored 90 degree yaw must
    // survive both frames.
    Step(2);
    EXPECT_TRUE(SameRotation(engine::FindObject("Label")->GetTransform().Rotation(), engine::EulerDegrees(engine::Vector3(0, 90, 0))));
}

}  // namespace
}  // namespace sandforge::test
