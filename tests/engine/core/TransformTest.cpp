// World poses through the hierarchy: a transform keeps its parent's transform, so every way
// the parent link changes must leave the world pose that of the new chain.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "support/EngineFixture.h"

using namespace engine;
using sandforge::test::EngineFixture;

namespace {

// Three roots placed and turned differently, and a child under the first.
struct Tree {
    GameObject* a;
    GameObject* b;
    GameObject* c;
    GameObject* child;
};

// The roots differ in position, turn or scale so that a pose still computed from an old parent
// comes out different from the right one. The child starts under A.
Tree MakeTree() {
    Tree t{GameObject::Create("A"), GameObject::Create("B"), GameObject::Create("C"), GameObject::Create("Child")};
    t.a->GetTransform().SetLocalPosition({10, 0, 0});
    t.a->GetTransform().SetLocalEulerAngles({0, 90, 0});
    t.b->GetTransform().SetLocalPosition({0, 5, 0});
    t.b->GetTransform().SetLocalScale({2, 2, 2});
    t.c->GetTransform().SetLocalPosition({0, 0, -7});
    t.child->GetTransform().SetParent(&t.a->GetTransform(), false);
    t.child->GetTransform().SetLocalPosition({1, 2, 3});
    return t;
}

// The world pose computed from the game objects' own parent links, not from the transform.
Vector3 PositionThroughObjects(const GameObject& object) {
    Vector3 p = object.GetTransform().LocalPosition();
    for (const GameObject* up = object.Parent(); up; up = up->Parent()) {
        // The fourth component is 1 so that the parent's translation applies as well. Each pass
        // lifts the point one level: local (1, 2, 3) under B, scaled by 2 and placed at (0, 5, 0),
        // becomes (2, 9, 6).
        p = Vector3(up->GetTransform().LocalMatrix() * Vector4(p, 1.0f));
    }
    return p;
}

Quaternion RotationThroughObjects(const GameObject& object) {
    Quaternion q = object.GetTransform().LocalRotation();
    // Each ancestor's rotation goes on the left, so the finished product reads from the root down
    // to the object.
    for (const GameObject* up = object.Parent(); up; up = up->Parent()) q = up->GetTransform().LocalRotation() * q;
    return q;
}

void ExpectPoseOfItsChain(const GameObject& object, const std::string& what) {
    const Transform& t = object.GetTransform();
    const Transform* parent = object.Parent() ? &object.Parent()->GetTransform() : nullptr;
    // The transform's own parent link is compared with the game object's, as the two could
    // disagree after a change.
    EXPECT_EQ(t.Parent(), parent) << what;
    const Vector3 expected = PositionThroughObjects(object);
    const Vector3 position = t.Position();
    EXPECT_NEAR(position.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(position.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(position.z, expected.z, 1e-4f) << what;
    // The dot product of two equal unit quaternions is 1. A negated one describes the same turn
    // but gives -1, so the sign has to match too.
    EXPECT_NEAR(glm::dot(t.Rotation(), RotationThroughObjects(object)), 1.0f, 1e-5f) << what;
}

class TransformTest : public EngineFixture {};

// The object to check need not be the one that moved: when A goes under B, the child is checked,
// because a stale pose would show there.
struct RelinkCase {
    const char* name;
    // Changes the child's parent link and returns the object whose pose is checked.
    std::function<GameObject*(Tree&)> change;
};

TEST_F(TransformTest, TheWorldPoseFollowsEveryChangeOfTheParentLink) {
    const std::vector<RelinkCase> cases = {
        {"under another parent, local pose kept",
         [](Tree& t) {
             t.child->GetTransform().SetParent(&t.b->GetTransform(), false);
             return t.child;
         }},
        {"under another parent, world pose kept",
         [](Tree& t) {
             // Here the local pose has to change to hold the child in place, and the check then
             // reads those new local values through B.
             t.child->GetTransform().SetParent(&t.b->GetTransform(), true);
             return t.child;
         }},
        {"to the root of the scene",
         [](Tree& t) {
             t.child->GetTransform().SetParent(nullptr, false);
             return t.child;
         }},
        {"a root under a parent",
         [](Tree& t) {
             // Makes a chain of three, C under the child under A, so the pose must pass through
             // two ancestors.
             t.c->GetTransform().SetParent(&t.child->GetTransform(), false);
             return t.c;
         }},
        {"its parent moved under another parent",
         [](Tree& t) {
             t.a->GetTransform().SetParent(&t.b->GetTransform(), false);
             return t.child;
         }},
        {"moved among its siblings",
         [](Tree& t) {
             // Gives the child a sibling to move behind; alone under A it would already be the
             // last.
             GameObject::Create("Sibling")->GetTransform().SetParent(&t.a->GetTransform(), false);
             t.child->GetTransform().SetAsLastSibling();
             return t.child;
         }},
        {"a copy made under another parent",
         [](Tree& t) { return Instantiate(*t.child, &t.c->GetTransform()); }},
        {"the child of a copied root",
         [](Tree& t) {
             // The child is the only one under A, so index 0 of the copy is the copied child. Its
             // parent must be the copied A and not the original.
             GameObject* copy = Instantiate(*t.a, &t.b->GetTransform());
             return &copy->GetTransform().GetChild(0)->GetGameObject();
         }},
        {"a parent kept across scene loads",
         [](Tree& t) {
             Engine::Current().Scenes().DontDestroyOnLoad(t.a);
             return t.child;
         }},
    };
    for (const RelinkCase& c : cases) {
        // A fresh tree for each case, since the checks below move both the parent and the checked
        // object.
        Tree tree = MakeTree();
        GameObject* checked = c.change(tree);
        ASSERT_NE(checked, nullptr) << c.name;
        ExpectPoseOfItsChain(*checked, c.name);
        // A move of the new parent reaches the child at once.
        if (GameObject* parent = checked->Parent()) {
            // Skipped when the checked object has become a root, as there is no parent to move.
            parent->GetTransform().SetPosition(parent->GetTransform().Position() + Vector3(0, 0, 4));
            ExpectPoseOfItsChain(*checked, std::string(c.name) + ", then the parent moved");
        }
        // Setting the world pose lands where asked under the new chain.
        checked->GetTransform().SetPosition({3, 4, 5});
        const Vector3 p = checked->GetTransform().Position();
        EXPECT_NEAR(glm::length(p - Vector3(3, 4, 5)), 0.0f, 1e-4f) << c.name;
        // Destroy only queues the roots; the Step after it removes them before the next case
        // builds its own.
        for (GameObject* root : {tree.a, tree.b, tree.c}) Destroy(root);
        Step();
    }
}

}  // namespace
