/*
 * Checks what Physics::Raycast reports for box colliders: whether it hits, which box, how far
 * away, and with what point and normal. Box() builds an object carrying a collider, CastForward()
 * shoots at it from z = -10, and the tests vary layers, activity, pose or the ray itself. Casts
 * are not told which colliders to consider, so the boxes a test has created so far compete for the
 * hit.
 */
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"

namespace {

using engine::BoxCollider;
using engine::GameObject;
using engine::Physics;
using engine::Ray;
using engine::RaycastHit;
using engine::Vector3;

// GoogleTest constructs the fixture anew for each test, so every test starts with its own engine.
class RaycastTest : public ::testing::Test {
protected:
    // Size is the full edge length, in local units: the default 2 reaches one unit either side of
    // the position. Angles are in degrees. The tests use the returned pointer to identify the hit
    // and never free it.
    BoxCollider* Box(const char* name, const Vector3& position, int layer = engine::Layers::Default,
                     const Vector3& euler = Vector3(0.0f), const Vector3& size = Vector3(2.0f)) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->GetTransform().SetPosition(position);
        go->GetTransform().SetEulerAngles(euler);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size);
        return box;
    }

    // Casts from z = -10 along +Z.
    static bool CastForward(float x, engine::LayerMask mask, RaycastHit& hit, float maxDistance = Physics::Infinity) {
        return Physics::Raycast(Ray{{x, 0.0f, -10.0f}, {0.0f, 0.0f, 1.0f}}, maxDistance, mask, hit);
    }

    // A member rather than a local, so it exists before the test body creates any object and
    // outlives the body.
    engine::Engine engine;
};

TEST_F(RaycastTest, MaskSelectsTheLayersThatCount) {
    const int tap = engine::Layers::WorldSpaceTapLayer;
    BoxCollider* nearBox = Box("Near", {0.0f, 0.0f, 0.0f}, engine::Layers::Default);
    BoxCollider* farBox = Box("Far", {0.0f, 0.0f, 6.0f}, tap);

    struct Case {
        const char* label;
        engine::LayerMask mask;
        BoxCollider* expected;
    };
    const Case cases[] = {
        {"tap layer only: the nearer box is on an excluded layer", engine::GetMask({"WorldSpaceTapLayer"}), farBox},
        {"default only", engine::GetMask({"Default"}), nearBox},
        {"both layers: the nearest", engine::AllLayers, nearBox},
        {"a layer nobody is on", engine::GetMask({"Water"}), nullptr},
        {"empty mask", 0u, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RaycastHit hit;
        EXPECT_EQ(CastForward(0.0f, c.mask, hit), c.expected != nullptr);
        // Cases that expect a miss have nullptr here, so a failed cast must also leave the fresh
        // hit without a collider.
        EXPECT_EQ(hit.collider, c.expected);
    }
}

TEST_F(RaycastTest, NearestHitWinsWhateverTheCreationOrder) {
    // The winner is created second of three, so neither "first created" nor "last created" would
    // pass by luck. This box's face is at z = 7, 17 units away.
    Box("Far", {0.0f, 0.0f, 8.0f});
    BoxCollider* middle = Box("Middle", {0.0f, 0.0f, 3.0f});
    Box("Beside", {5.0f, 0.0f, -5.0f});  // nearer, but off the ray

    RaycastHit hit;
    ASSERT_TRUE(CastForward(0.0f, engine::AllLayers, hit));
    EXPECT_EQ(hit.collider, middle);
    EXPECT_EQ(hit.GetGameObject(), &middle->GetGameObject());
    EXPECT_FLOAT_EQ(hit.distance, 12.0f);  // face at z = 2
    EXPECT_NEAR(hit.point.z, 2.0f, 1e-5f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f);
}

TEST_F(RaycastTest, OnlyActiveEnabledCollidersAreHit) {
    BoxCollider* front = Box("Front", {0.0f, 0.0f, 0.0f});
    BoxCollider* back = Box("Back", {0.0f, 0.0f, 6.0f});
    RaycastHit hit;

    // Two switches are tested in turn: the object's active flag here, then the collider's own
    // enabled flag with both objects active.
    front->GetGameObject().SetActive(false);
    ASSERT_TRUE(CastForward(0.0f, engine::AllLayers, hit));
    EXPECT_EQ(hit.collider, back);

    front->GetGameObject().SetActive(true);
    back->SetEnabled(false);
    front->SetEnabled(false);
    EXPECT_FALSE(CastForward(0.0f, engine::AllLayers, hit));

    // An inactive parent hides its children's colliders too.
    GameObject* parent = GameObject::Create("Parent");
    // The front collider stays disabled from here on, so the casts below depend only on this box
    // and its parent's state.
    back->SetEnabled(true);
    back->GetTransform().SetParent(&parent->GetTransform());
    parent->SetActive(false);
    EXPECT_FALSE(CastForward(0.0f, engine::AllLayers, hit));
    parent->SetActive(true);
    EXPECT_TRUE(CastForward(0.0f, engine::AllLayers, hit));

    engine::Destroy(parent);
    engine.Frame(1.0f / 60.0f);
    EXPECT_FALSE(CastForward(0.0f, engine::AllLayers, hit));
    // The front object still exists with its collider disabled, so a count of zero needs disabled
    // colliders left out as well as the child destroyed with its parent.
    EXPECT_EQ(Physics::ColliderCount(), 0);
}

TEST_F(RaycastTest, RotatedAndScaledBoxesAreHitAsOrientedBoxes) {
    // A 2x2x2 box turned 45 degrees about Y is a diamond |x| + |z| <= sqrt(2) seen from above.
    const float d = std::sqrt(2.0f);
    BoxCollider* diamond = Box("Diamond", {0.0f, 0.0f, 0.0f}, 0, {0.0f, 45.0f, 0.0f});
    struct Case {
        float x;
        bool hits;
        float distance;
    };
    // At a given x the front of the diamond lies at z = -(d - x), hence the distance 10 - (d - x).
    // For x = 1.2 that is about 10 - 0.214 = 9.786.
    const Case cases[] = {
        {0.0f, true, 10.0f - d},        // the front corner
        {1.2f, true, 10.0f - (d - 1.2f)},
        {1.3f, true, 10.0f - (d - 1.3f)},  // outside the unrotated box, inside the diamond
        {1.45f, false, 0.0f},              // inside the unrotated box's width, outside the diamond
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x = " << c.x);
        RaycastHit hit;
        ASSERT_EQ(CastForward(c.x, engine::AllLayers, hit), c.hits);
        if (c.hits) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        }
    }
    // x = 0.7 lands near the middle of a slanted face, well away from the corner at x = 0, where
    // two faces meet and the normal would be ambiguous.
    RaycastHit side;
    ASSERT_TRUE(CastForward(0.7f, engine::AllLayers, side));
    // The face turned towards -Z and +X.
    EXPECT_NEAR(side.normal.x, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(side.normal.z, -std::sqrt(0.5f), 1e-4f);

    // Scale and an offset centre come from the object's transform and the collider's fields.
    diamond->GetTransform().SetLocalRotation(engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    diamond->GetTransform().SetLocalScale({4.0f, 1.0f, 1.0f});
    diamond->SetCenter({0.5f, 0.0f, 0.0f});  // local units: 2 world units to the right
    RaycastHit hit;
    // Scaled by 4, the half-width is 4 and the centre moves to x = 2, so the box spans -2 to 6.
    // Ignoring the offset would give -4 to 4, and both 5.5 and -2.5 would come out the other way.
    EXPECT_TRUE(CastForward(5.5f, engine::AllLayers, hit));
    EXPECT_FALSE(CastForward(6.5f, engine::AllLayers, hit));
    EXPECT_FALSE(CastForward(-2.5f, engine::AllLayers, hit));
}

TEST_F(RaycastTest, DistanceLimitDirectionAndOrigin) {
    Box("Box", {0.0f, 0.0f, 0.0f});  // front face 9 units from the casts' origin
    struct Case {
        const char* label;
        Ray ray;
        float maxDistance;
        bool hits;
    };
    const Case cases[] = {
        {"within the limit", {{0, 0, -10}, {0, 0, 1}}, 9.5f, true},
        {"beyond the limit", {{0, 0, -10}, {0, 0, 1}}, 8.5f, false},
        {"unnormalised direction keeps world distances", {{0, 0, -10}, {0, 0, 7}}, 9.5f, true},
        {"pointing away", {{0, 0, -10}, {0, 0, -1}}, Physics::Infinity, false},
        {"starting inside the box", {{0, 0, 0}, {0, 0, 1}}, Physics::Infinity, false},
        {"zero direction", {{0, 0, -10}, {0, 0, 0}}, Physics::Infinity, false},
        {"negative limit", {{0, 0, -10}, {0, 0, 1}}, -1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RaycastHit hit;
        EXPECT_EQ(Physics::Raycast(c.ray, c.maxDistance, engine::AllLayers, hit), c.hits);
        if (c.hits) {
            // Hitting cases all meet the face at z = -1. Counted in lengths of the direction
            // vector, the unnormalised case would give 9 / 7, about 1.29, instead.
            EXPECT_FLOAT_EQ(hit.distance, 9.0f);
        }
    }
}

TEST_F(RaycastTest, ChildColliderFollowsItsParentsPose) {
    GameObject* parent = GameObject::Create("Building");
    parent->GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    parent->GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    BoxCollider* tapTarget = Box("TapTarget", {0.0f, 0.0f, 0.0f}, engine::Layers::WorldSpaceTapLayer, Vector3(0.0f),
                                 {1.0f, 1.0f, 1.0f});
    tapTarget->GetTransform().SetParent(&parent->GetTransform(), false);
    tapTarget->GetTransform().SetLocalPosition({0.0f, 0.0f, 3.0f});  // the parent's +Z is the world's +X

    RaycastHit hit;
    // This ray passes through the parent's own position, which has no collider. Were the parent's
    // rotation ignored, the child would sit at (10, 0, 3) and be hit here.
    EXPECT_FALSE(CastForward(10.0f, engine::AllLayers, hit));
    ASSERT_TRUE(CastForward(13.0f, engine::GetMask({"WorldSpaceTapLayer"}), hit));
    EXPECT_EQ(hit.GetGameObject()->Name(), "TapTarget");
    // The box is 1 unit wide, so its face is at z = -0.5, 9.5 from the origin of the cast.
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
}

}  // namespace
