/*
 * Drives an animator through its states with triggers and checks the current state and the time
 * spent in it. One group sets the states in code on an active object and runs frames of 1/60 s; a
 * trigger set between frames waits for the animator's next update. The other group builds the
 * animator from JSON, and its copying tests make the working object from the built prototype with
 * Instantiate.
 */
#include "engine/fx/Animator.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/content/ContentBuilder.h"
#include "engine/content/ReadContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/time/GameClock.h"

namespace {

using engine::Animator;
using engine::AnimatorState;
using engine::AnimatorTransition;
using engine::GameObject;

constexpr float Frame = 1.0f / 60.0f;

// The worker's controller, plus a one-off wave that returns to Idle and a death that holds.
std::vector<AnimatorState> WorkerStates() {
    // Each entry gives the name, the length in seconds, whether it loops and the state that
    // follows. Idle is the state the tests find before any trigger.
    return {{"Idle", 1.0f, true, ""},  {"Walk", 0.5f, true, ""},       {"Spice", 1.2f, true, ""},
            {"Refinery", 1.2f, true, ""}, {"Wave", 0.5f, false, "Idle"}, {"Death", 2.0f, false, ""}};
}
// Pairs of trigger and target state. No source state is given, so a trigger works from whichever
// state is current.
std::vector<AnimatorTransition> WorkerTransitions() {
    return {{"Idle", "Idle"}, {"Walk", "Walk"}, {"Spice", "Spice"}, {"Refinery", "Refinery"},
            {"Wave", "Wave"}, {"Death", "Death"}};
}

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        animator = GameObject::Create("Worker")->AddComponent<Animator>();
        // The object is active, so the animator is already awake when it receives its states here.
        animator->SetStates(WorkerStates(), WorkerTransitions());
    }
    void Step(float seconds) {
        // Rounded because the division may land just below a whole number, and the cast alone
        // would then drop a frame: 0.1 s must give 6 frames, not 5.
        const int frames = static_cast<int>(std::lround(seconds / Frame));
        for (int i = 0; i < frames; ++i) engine.Frame(Frame);
    }

    engine::Engine engine;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, TriggersMoveToTheirStateFromAnyState) {
    static const int Walk = Animator::StringToHash("Walk");
    struct Case {
        const char* from;
        const char* trigger;
        const char* expected;
    };
    const Case cases[] = {
        {"Idle", "Walk", "Walk"},         {"Walk", "Spice", "Spice"},    {"Spice", "Refinery", "Refinery"},
        {"Refinery", "Idle", "Idle"},     {"Walk", "Death", "Death"},    {"Death", "Walk", "Walk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " + " << c.trigger);
        ASSERT_TRUE(animator->Play(c.from));
        // Puts 0.1 s on the old state, so that the state time checked below can only come from a
        // restart.
        Step(0.1f);
        animator->SetTrigger(c.trigger);
        EXPECT_EQ(animator->CurrentState(), c.from);  // applied by the animator's next update
        Step(Frame);
        EXPECT_EQ(animator->CurrentState(), c.expected);
        // One frame and not zero, because the update that applies the trigger also advances the
        // new state.
        EXPECT_NEAR(animator->StateTime(), Frame, 1e-5f);
    }
    // The id and the name are the same trigger.
    animator->Play("Idle");
    animator->SetTrigger(Walk);
    Step(Frame);
    EXPECT_EQ(animator->CurrentState(), "Walk");
    // The state's hash equals the trigger's because both are made from the same name.
    EXPECT_EQ(animator->CurrentStateHash(), Walk);
}

TEST_F(AnimatorTest, RetriggeringTheCurrentStateRestartsIt) {
    animator->SetTrigger("Spice");
    Step(0.5f);
    animator->SetTrigger("Spice");
    Step(Frame);
    EXPECT_EQ(animator->CurrentState(), "Spice");
    // Had the second trigger been ignored because the state was already current, this would be
    // about 0.517 s.
    EXPECT_NEAR(animator->StateTime(), Frame, 1e-5f);
}

TEST_F(AnimatorTest, StatesThatDoNotLoopMoveOnOrHoldWhenTheyEnd) {
    // The frame that applies a trigger already plays the new state.
    animator->SetTrigger("Wave");  // 0.5 s, then Idle
    // 0.4 s of a 0.5 s state gives a normalised time of 0.8.
    Step(0.4f);
    EXPECT_EQ(animator->CurrentState(), "Wave");
    EXPECT_NEAR(animator->NormalizedTime(), 0.8f, 1e-3f);
    // Brings the total to 0.6 s, which is 0.1 s past the end of Wave.
    Step(0.2f);
    EXPECT_EQ(animator->CurrentState(), "Idle");
    // The time past the end carries into the next state, which plays its own cycle (1 s,
    // looping) from there.
    EXPECT_NEAR(animator->StateTime(), 0.1f, 1e-3f);
    EXPECT_NEAR(animator->NormalizedTime(), 0.1f, 1e-3f);
    Step(1.0f);
    EXPECT_EQ(animator->CurrentState(), "Idle");
    // The state time of a looping state wraps as well: 0.1 + 1.0 s is one full cycle of Idle and
    // 0.1 s more.
    EXPECT_NEAR(animator->StateTime(), 0.1f, 1e-3f);

    animator->SetTrigger("Death");  // 2 s, no next state: holds its end
    Step(3.0f);
    EXPECT_EQ(animator->CurrentState(), "Death");
    // 3 s in a state of 2 s would be 1.5, but a state that holds its end stays at 1.
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 1.0f);

    // A looping state wraps.
    animator->SetTrigger("Walk");
    // 0.75 s in a loop of 0.5 s is one and a half cycles, so the normalised time is 0.5.
    Step(0.75f);
    EXPECT_EQ(animator->CurrentState(), "Walk");
    EXPECT_NEAR(animator->NormalizedTime(), 0.5f, 1e-3f);
}

TEST_F(AnimatorTest, DisabledAnimatorHoldsStillAndKeepsItsTriggers) {
    static const int Death = Animator::StringToHash("Death");
    Step(0.3f);
    const float before = animator->StateTime();
    animator->SetEnabled(false);
    // A disabled animator still accepts the trigger and keeps it pending, since only its update
    // would use it up.
    animator->SetTrigger(Death);
    Step(1.0f);
    EXPECT_EQ(animator->CurrentState(), "Idle");
    EXPECT_FLOAT_EQ(animator->StateTime(), before);
    EXPECT_TRUE(animator->IsTriggerSet(Death));

    animator->SetEnabled(true);
    Step(Frame);
    EXPECT_EQ(animator->CurrentState(), "Death");
    // Applying a trigger clears it, so it cannot fire again in a later frame.
    EXPECT_FALSE(animator->IsTriggerSet(Death));
}

TEST_F(AnimatorTest, TriggersOfOneFrameApplyInOrderAndUnknownOnesAreDropped) {
    animator->SetTrigger("Walk");
    animator->SetTrigger("Fly");  // no transition uses it
    animator->SetTrigger("Spice");
    // Dropped when set and not at the next update, so it is already gone here.
    EXPECT_FALSE(animator->IsTriggerSet(Animator::StringToHash("Fly")));
    Step(Frame);
    // Both known triggers are applied in the same update, Walk and then Spice, which leaves the
    // last one current.
    EXPECT_EQ(animator->CurrentState(), "Spice");

    animator->SetTrigger("Walk");
    // Takes the trigger back before an update sees it, so the animator stays in Spice.
    animator->ResetTrigger(Animator::StringToHash("Walk"));
    Step(Frame);
    EXPECT_EQ(animator->CurrentState(), "Spice");
}

TEST_F(AnimatorTest, RunsOnTheScaledGameClock) {
    animator->SetTrigger("Wave");
    Step(Frame);
    engine.Clock().SetTimeScale(0.0f);
    // Four times the length of Wave passes in frames, but with a time scale of 0 the state does
    // not advance.
    Step(2.0f);
    EXPECT_EQ(animator->CurrentState(), "Wave");
    engine.Clock().SetTimeScale(2.0f);
    // At double speed these 18 frames count as 0.6 s, enough to end the 0.5 s state. At normal
    // speed Wave would have reached only about 0.32 s.
    Step(0.3f);
    EXPECT_EQ(animator->CurrentState(), "Idle");
}

TEST(AnimatorContentTest, AuthoredStatesLoadAndSurviveCopying) {
    engine::Engine engine;
    // In these initialiser lists a list of pairs that start with a string becomes a JSON object
    // and other lists become arrays. The extra pair of braces around a single component or
    // transition is what makes it an array of one.
    const nlohmann::json entry = {
        {"name", "Sandworm"},
        {"components",
         {{{"type", "Animator"},
           {"fields",
            {{"_states",
              {{{"name", "Rise"}, {"duration", 0.5}, {"loop", false}, {"next", "Sway"}},
               {{"name", "Sway"}, {"duration", 2.0}, {"loop", true}},
               {{"name", "Death"}, {"duration", 1.5}, {"loop", false}}}},
             {"_transitions", {{{"trigger", "Death"}, {"state", "Death"}}}},
             {"_defaultState", "Rise"}}}}}}};
    engine::ReadContext ctx("inline.json", &engine.Assets());
    // The prototype is owned here and only serves as the source of the copy. Declared after the
    // engine, it is destroyed before it.
    std::unique_ptr<GameObject> prototype = engine::ContentBuilder::BuildObject(entry, ctx);
    // Run before Ok is asked, so that the check also covers what the fixups report.
    ctx.RunFixups();
    ASSERT_TRUE(ctx.Ok()) << (ctx.Errors().empty() ? "" : ctx.Errors().front());

    GameObject* copy = engine::Instantiate(*prototype);
    auto* animator = copy->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->CurrentState(), "Rise");
    // 40 frames are about 0.67 s, past the 0.5 s of Rise and well inside the 2 s of Sway.
    for (int i = 0; i < 40; ++i) engine.Frame(Frame);
    EXPECT_EQ(animator->CurrentState(), "Sway");
    animator->SetTrigger("Death");
    engine.Frame(Frame);
    EXPECT_EQ(animator->CurrentState(), "Death");
}

TEST(AnimatorContentTest, TriggerSetBeforeTheAnimatorWakesStartsFromTheDefaultState) {
    engine::Engine engine;
    const nlohmann::json entry = {
        {"name", "Sandworm"},
        {"active", false},
        {"components",
         {{{"type", "Animator"},
           {"fields",
            {{"_states", {{{"name", "Sway"}, {"duration", 2.0}}, {{"name", "Death"}, {"duration", 1.5}, {"loop", false}}}},
             {"_transitions", {{{"trigger", "Death"}, {"state", "Death"}}}},
             {"_defaultState", "Sway"}}}}}}};
    engine::ReadContext ctx("inline.json", &engine.Assets());
    std::unique_ptr<GameObject> prototype = engine::ContentBuilder::BuildObject(entry, ctx);
    ASSERT_TRUE(ctx.Ok());
    GameObject* copy = engine::Instantiate(*prototype);
    auto* animator = copy->GetComponent<Animator>();
    // The copy is inactive like its prototype, so the animator has not had its Awake when the
    // trigger arrives.
    animator->SetTrigger("Death");
    copy->SetActive(true);
    // Waking enters the default state and must leave the trigger pending; the first frame after
    // that applies it.
    EXPECT_EQ(animator->CurrentState(), "Sway");
    engine.Frame(Frame);
    EXPECT_EQ(animator->CurrentState(), "Death");
}

TEST(AnimatorContentTest, BadStateFieldsAreReportedWithTheirPath) {
    engine::Engine engine;
    const nlohmann::json entry = {
        {"name", "Worker"},
        {"components", {{{"type", "Animator"}, {"fields", {{"_states", {{{"name", "Idle"}, {"duration", "long"}}}}}}}}}};
    engine::ReadContext ctx("inline.json", &engine.Assets());
    auto prototype = engine::ContentBuilder::BuildObject(entry, ctx);
    // An assertion and not an expectation, because front on an empty list would be undefined.
    ASSERT_FALSE(ctx.Errors().empty());
    // The path counts states from 0 and is looked for as a part of the message, so the text around
    // it may change.
    EXPECT_NE(ctx.Errors().front().find("_states/0/duration"), std::string::npos) << ctx.Errors().front();
}

}  // namespace
