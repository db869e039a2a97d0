/*
 * Checks that animator states move a separate pose object and not the object holding the animator.
 * MakeAnimated loads a JSON scene, keeps the transform of the pose child in body and returns the
 * animator; the test then sets triggers, runs frames and reads the child's local pose.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/Animator.h"
#include "support/EngineFixture.h"

using namespace engine;
using sandforge::test::EngineFixture;

namespace {

class AnimatorPoseTest : public EngineFixture {
protected:
    // A worker-like object: the animator on the root, the pose on its "Body" child at y = 1.
    Animator* MakeAnimated() {
        // The pose is referred to by an id that is defined only further down, in the children.
        WriteContent("scenes/Pose.json", R"({"objects": [{"name": "Worker", "components": [{"type": "Animator", "fields": {
            "_pose": {"ref": "body"},
            "_states": [{"name": "Idle"},
                        {"name": "Walk", "duration": 1.0, "motion": "Bob", "amplitude": 0.5},
                        {"name": "Death", "duration": 1.0, "loop": false, "motion": "Sink", "amplitude": 2.0}],
            "_transitions": [{"trigger": "Walk", "state": "Walk"}, {"trigger": "Idle", "state": "Idle"},
                             {"trigger": "Death", "state": "Death"}]}}],
            "children": [{"name": "Body", "id": "body", "transform": {"position": [0, 1, 0]}}]}]})");
        _engine.Scenes().SetBuildList({"scenes/Pose.json"});
        _engine.Scenes().LoadScene(0);
        GameObject* worker = _engine.Scenes().GetSceneAt(0)->Roots()[0].get();
        body = &worker->FindChild("Body")->GetTransform();
        return worker->GetComponent<Animator>();
    }
    Transform* body = nullptr;
};

TEST_F(AnimatorPoseTest, StatesMoveThePoseObjectAndTheRestPoseComesBack) {
    Animator* animator = MakeAnimated();
    Step();
    EXPECT_FLOAT_EQ(body->LocalPosition().y, 1.0f);

    animator->SetTrigger("Walk");
    Step(15);  // a quarter of the walk cycle: the top of a hop
    // Motion is added to the rest pose: height 1 plus amplitude 0.5.
    EXPECT_NEAR(body->LocalPosition().y, 1.5f, 0.03f);

    animator->SetTrigger("Idle");
    Step();
    // Exact, because leaving a motion must restore the rest pose without leftover offset.
    EXPECT_FLOAT_EQ(body->LocalPosition().y, 1.0f);
    EXPECT_FLOAT_EQ(body->LocalScale().y, 1.0f);

    animator->SetTrigger("Death");
    Step(70);  // past the end: it stays sunk and flat
    // Rest height 1 minus amplitude 2 gives -1, held because the state does not loop.
    EXPECT_NEAR(body->LocalPosition().y, -1.0f, 1e-4f);
    EXPECT_NEAR(body->LocalScale().y, 0.2f, 1e-4f);
}

}  // namespace
