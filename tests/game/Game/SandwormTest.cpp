/*
 * Steps the worm's death sequence frame by frame and checks when the worm is dead, which animator
 * state it ends in and when the win screen shows. The worm tests load a level from options, step
 * once, start the flow by hand and then advance time. The last test launches the whole app and
 * presses the win screen's button while subscribed to the next-level event.
 */
#include "engine/fx/Animator.h"
#include "game/Game/WinnableLevelFixture.h"

namespace sandforge::test {
namespace {



struct FlowCase {
    const char* name;
    bool camera;
    bool explosion;
    int deathFrame;  // frames after the launch at which the worm is dead
};

class SandwormFlowTest : public WinnableLevelFixture, public ::testing::WithParamInterface<FlowCase> {};

// With a camera the glide's routine ends 0.3 s and a frame after the launch; the explosion
// starts 0.5 s later and plays 2 s.
TEST_P(SandwormFlowTest, TheDeathFollowsTheGlideAndTheWholeExplosion) {
    const FlowCase& c = GetParam();
    WinnableOptions options;
    options.camera = c.camera;
    options.explosion = c.explosion;
    LoadWinnableLevel(options);
    Step();
    TheWorm().SandWormFlow();
    int frames = 0;
    // The cap of 600 frames ends the loop for a worm that stays alive; the frame check below then
    // fails instead of the test hanging.
    while (!TheWorm().IsDead() && frames < 600) {
        Step();
        ++frames;
    }
    EXPECT_NEAR(frames, c.deathFrame, 2);
    Step();
    auto* animator = TheWorm().GetGameObject().GetComponentInChildren<engine::Animator>(true);
    EXPECT_EQ(animator->CurrentState(), "Death");
}

// At 60 frames a second the glide's 0.3 s is 18 frames, the 0.5 s wait 30 and the 2 s explosion
// 120, so the full sequence takes 169. With neither part the worm is dead before the first step.
INSTANTIATE_TEST_SUITE_P(Flows, SandwormFlowTest,
                         ::testing::Values(FlowCase{"GlideAndExplosion", true, true, 18 + 1 + 30 + 120},
                                           FlowCase{"ExplosionOnly", false, true, 30 + 120},
                                           FlowCase{"Neither", false, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

using SandwormTest = WinnableLevelFixture;

TEST_F(SandwormTest, TheWinScreenHidesOnItsFirstFrameAndScalesInHalfASecondAfterTheDeath) {
    WinnableOptions options;
    options.explosion = false;
    LoadWinnableLevel(options);
    Step();
    engine::GameObject& content = *engine::FindObject("WinScreen/Content", true);
    EXPECT_FALSE(content.ActiveSelf());
    TheWorm().SandWormFlow();
    // The checks fall at 0.45 s, just before the half second is over, at 0.55 s, early in the
    // growth, and at 1.05 s, when the content has its full size.
    StepSeconds(0.45f);
    EXPECT_FALSE(content.ActiveSelf());
    StepSeconds(0.1f);
    EXPECT_TRUE(content.ActiveSelf());
    EXPECT_LT(content.GetTransform().LocalScale().x, 0.5f) << "growing";
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(content.GetTransform().LocalScale().x, 1.0f);
}

TEST_F(SandwormTest, ASecondFlowDoesNotKillTheWormAgain) {
    WinnableOptions options;
    options.explosion = false;
    LoadWinnableLevel(options);
    Step();
    auto* animator = TheWorm().GetGameObject().GetComponentInChildren<engine::Animator>(true);
    TheWorm().SandWormFlow();
    EXPECT_TRUE(animator->IsTriggerSet(Sandworm::Death));
    // This step lets the animator consume the first trigger, so one seen after the second call
    // could only come from that call.
    Step();
    TheWorm().SandWormFlow();
    EXPECT_FALSE(animator->IsTriggerSet(Sandworm::Death));
}

// The win screen inside a level loaded through the persistent scene.
class WinScreenTest : public AppWinnableLevelFixture {
public:
    void OnNextLevel() { ++_nextLevelRequests; }

protected:
    int _nextLevelRequests = 0;
};

TEST_F(WinScreenTest, EachPressOfTheButtonCallsTheNextLevelStepOnce) {
    WriteBuild(1);
    this->WriteContent("scenes/Level1.json", WriteWinnableLevel({}));
    Launch();
    StepUntilLoaded();
    Step();
    AppEventManager::OnNextLevelRequest.Subscribe(this, &WinScreenTest::OnNextLevel);
    auto* button = engine::FindObject("WinScreen/Content/NextLevelButton", true)->GetComponent<engine::Button>();
    button->OnClick().Invoke();
    EXPECT_EQ(_nextLevelRequests, 1);
    EXPECT_EQ(Game().Level(), 2);
    button->OnClick().Invoke();
    EXPECT_EQ(_nextLevelRequests, 2);
    // The event was given a pointer to this fixture, so the subscription has to end before the
    // fixture is destroyed.
    AppEventManager::OnNextLevelRequest.Unsubscribe(this, &WinScreenTest::OnNextLevel);
}

}  // namespace
}  // namespace sandforge::test
