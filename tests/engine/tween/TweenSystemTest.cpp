/*
 * Drives the tween system through whole engine frames and checks the values, callbacks and handles
 * that result. Most tests tween a float in a probe whose setter and callbacks count their calls;
 * others move transforms or run component routines next to the tweens. The fixture owns the
 * engine, and a tween created between frames gets its first update in the next one, so n frames
 * mean n / 60 seconds of progress. Tweens hold references to the test's locals, so loops over
 * cases kill the old tweens before they run more frames.
 */
#include "engine/tween/TweenSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/GameClock.h"
#include "engine/time/RoutineScheduler.h"
#include "engine/tween/TransformTweens.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Tween;
using engine::Vector3;

// Durations become frame counts through this: 0.5 s is 30 frames, 0.1 s is 6.
constexpr float kFrame = 1.0f / 60.0f;

// A float the tweens drive, with counts of what the tween system did to it.
struct Probe {
    float value = 0.0f;
    // Setter calls, which show whether a tween wrote at all even when the value it wrote is
    // unchanged.
    int sets = 0;
    int updates = 0;
    int completes = 0;
};

// Googletest builds a new fixture for every test, so each begins at frame 0 with no tweens. The
// cases inside one test share the engine.
class TweenTest : public ::testing::Test {
protected:
    // A tween of `probe.value`; the setter counts its calls.
    Tween FloatTo(Probe& probe, float end, float duration, engine::Object* target = nullptr) {
        // The lambdas keep this raw pointer, so the probe must stay at its address for as long as
        // frames run with the tween active.
        Probe* p = &probe;
        return engine.Tweens()
            .To(
                target, [p] { return p->value; },
                [p](float v) {
                    p->value = v;
                    ++p->sets;
                },
                end, duration)
            .OnUpdate([p] { ++p->updates; })
            .OnComplete([p] { ++p->completes; });
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Frame(kFrame);
    }

    engine::Engine engine;
};

TEST_F(TweenTest, ValueFollowsTheEaseOverTime) {
    // Created between frames: after n frames the tween has run n / 60 seconds.
    struct Case {
        const char* name;
        // Applied before the first frame, so the chosen ease holds for the whole tween.
        std::function<void(Tween&)> setup;
        int frames;
        float expected;
    };
    const Case cases[] = {
        {"default ease is OutQuad, at 0.25 s", [](Tween&) {}, 15, 4.375f},
        {"default ease is OutQuad, at 0.5 s", [](Tween&) {}, 30, 7.5f},
        {"linear at 0.25 s", [](Tween& t) { t.SetEase(Ease::Linear); }, 15, 2.5f},
        {"in-sine at 0.5 s", [](Tween& t) { t.SetEase(Ease::InSine); }, 30, 2.928932f},
        {"out-back overshoots at 0.5 s", [](Tween& t) { t.SetEase(Ease::OutBack); }, 30, 10.876975f},
        {"ends exactly on the end value", [](Tween& t) { t.SetEase(Ease::InOutSine); }, 60, 10.0f},
        {"stays at the end afterwards", [](Tween& t) { t.SetEase(Ease::InBack); }, 90, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Some cases stop half way, and their tween still points to the probe of that pass. It has
        // to go before the next frame runs.
        engine.Tweens().KillAll();
        Probe probe;
        // Goes from 0 to 10 in 60 frames, so the expected value is ten times the curve. OutQuad
        // after 15 frames gives 10 * (1 - 0.75^2) = 4.375.
        Tween t = FloatTo(probe, 10.0f, 1.0f);
        c.setup(t);
        Frames(c.frames);
        EXPECT_NEAR(probe.value, c.expected, 1e-4f);
    }
}

TEST_F(TweenTest, StartIsReadWhenTheDelayEnds) {
    Probe probe;
    // The delay takes the first 30 frames, the movement the 30 after that.
    Tween t = FloatTo(probe, 10.0f, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f);
    Frames(10);
    EXPECT_EQ(probe.sets, 0) << "the delay leaves the value alone";
    EXPECT_TRUE(t.IsActive());
    // A waiting tween is active but not playing, so the two queries differ during the delay.
    EXPECT_FALSE(t.IsPlaying());
    probe.value = 6.0f;  // someone else moves it during the delay
    Frames(20);          // 0.5 s: the tween starts from 6
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_FLOAT_EQ(probe.value, 6.0f);
    Frames(15);  // 0.75 s: half way from 6 to 10
    EXPECT_NEAR(probe.value, 8.0f, 1e-4f);
    Frames(15);
    EXPECT_FLOAT_EQ(probe.value, 10.0f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(probe.completes, 1);
}

TEST_F(TweenTest, FromValueIsShownDuringTheDelayAndRelativeEndIsAddedToTheStart) {
    Probe faded;
    faded.value = 1.0f;
    // With From the start value is written while the delay still runs, although a tween without it
    // leaves the value alone until then.
    FloatTo(faded, 1.0f, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f).From(0.0f);
    Probe raised;
    raised.value = 3.0f;
    // Relative, so 2 is an offset: the value set to 4 below makes the tween end at 6 and not at 2.
    FloatTo(raised, 2.0f, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f).SetRelative();
    Frames(1);
    EXPECT_EQ(faded.value, 0.0f) << "hidden while it waits";
    raised.value = 4.0f;  // the offset applies to the value found when the delay ends
    Frames(44);           // 0.75 s
    EXPECT_NEAR(faded.value, 0.5f, 1e-4f);
    EXPECT_NEAR(raised.value, 5.0f, 1e-4f);
    Frames(15);
    EXPECT_FLOAT_EQ(faded.value, 1.0f);
    EXPECT_FLOAT_EQ(raised.value, 6.0f);
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
    struct Case {
        const char* name;
        // The number of passes in total; -1 repeats without end.
        int loops;
        LoopType type;
        int frames;
        float expected;
        bool active;
        // Completion is reported once for the whole tween, not once per loop.
        int completes;
    };
    // Linear 0 -> 1 over 0.5 s per loop.
    const Case cases[] = {
        {"restart, first loop", 2, LoopType::Restart, 15, 0.5f, true, 0},
        {"restart, second loop starts over", 2, LoopType::Restart, 45, 0.5f, true, 0},
        {"restart ends at the end", 2, LoopType::Restart, 60, 1.0f, false, 1},
        {"yoyo comes back in the second loop", 2, LoopType::Yoyo, 42, 0.6f, true, 0},
        {"yoyo with an even count ends at the start", 2, LoopType::Yoyo, 60, 0.0f, false, 1},
        {"yoyo with an odd count ends at the end", 3, LoopType::Yoyo, 90, 1.0f, false, 1},
        {"endless never completes", -1, LoopType::Restart, 600, 0.0f, true, 0},
    };
    // Yoyo after 42 frames is 0.2 s into its second pass, so it has come back by 0.4 to 0.6.
    // Endless restart after 600 frames stands exactly on a loop boundary and shows the start of
    // the next pass, while a finite one stays at the end.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.Tweens().KillAll();
        Probe probe;
        Tween t = FloatTo(probe, 1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
        Frames(c.frames);
        EXPECT_NEAR(probe.value, c.expected, 1e-4f);
        EXPECT_EQ(t.IsActive(), c.active);
        EXPECT_EQ(probe.completes, c.completes);
    }
}

TEST_F(TweenTest, EndlessYoyoPulseSwingsBetweenTheScales) {
    engine::GameObject* object = engine::GameObject::Create("Pulse");
    engine::Transform& transform = object->GetTransform();
    transform.SetLocalScale(Vector3(2.0f));
    // Swings between 2 and 2 * 1.2 = 2.4, with 30 frames each way. InOutSine is 0.5 at half time,
    // which gives 2.2 in frames 15 and 45.
    engine::TweenLocalScale(transform, transform.LocalScale() * 1.2f, 0.5f)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo);
    // Frame numbers count from the start of the tween. Frame 600 ends the twentieth pass, an even
    // number, so the scale is back at 2.
    const std::pair<int, float> timeline[] = {{15, 2.2f}, {30, 2.4f}, {45, 2.2f}, {60, 2.0f}, {90, 2.4f}, {600, 2.0f}};
    int frame = 0;
    for (const auto& [at, scale] : timeline) {
        // Runs only the frames missing since the previous entry.
        Frames(at - frame);
        frame = at;
        EXPECT_NEAR(transform.LocalScale().x, scale, 1e-4f) << "frame " << at;
        EXPECT_NEAR(transform.LocalScale().z, scale, 1e-4f) << "frame " << at;
    }
}

TEST_F(TweenTest, TimeScaleZeroFreezesGameTimeTweensOnly) {
    Probe scaled;
    Probe unscaled;
    FloatTo(scaled, 1.0f, 0.5f).SetEase(Ease::Linear);
    FloatTo(unscaled, 1.0f, 0.5f).SetEase(Ease::Linear).SetUnscaled();
    // Set before any frame has run, so the scaled tween gathers no progress at all until the speed
    // is changed below.
    engine.Clock().SetTimeScale(0.0f);
    Frames(15);
    EXPECT_EQ(scaled.value, 0.0f);
    EXPECT_NEAR(unscaled.value, 0.5f, 1e-4f);
    Frames(15);
    EXPECT_EQ(scaled.value, 0.0f);
    EXPECT_FLOAT_EQ(unscaled.value, 1.0f);
    EXPECT_EQ(unscaled.completes, 1);
    engine.Clock().SetTimeScale(2.0f);
    // 8 * 2 / 60 s out of a duration of 0.5 s is 16 / 30 of the way. The 30 frozen frames add
    // nothing.
    Frames(8);  // 8 frames at double speed: 0.2667 s of game time
    EXPECT_NEAR(scaled.value, 16.0f / 30.0f, 1e-4f);
}

TEST_F(TweenTest, CompleteJumpsToTheEndAndRunsCallbacksOnlyWhenAsked) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        float delay;
        int framesBefore;
        // Covers both callbacks: when true, Complete runs OnUpdate and OnComplete once each, when
        // false neither.
        bool withCallbacks;
        float expected;
    };
    // Linear 0 -> 1 over 0.5 s per loop.
    const Case cases[] = {
        {"mid-way, silently", 1, LoopType::Restart, 0.0f, 10, false, 1.0f},
        {"mid-way, with callbacks", 1, LoopType::Restart, 0.0f, 10, true, 1.0f},
        {"still in its delay", 1, LoopType::Restart, 1.0f, 10, true, 1.0f},
        {"before its first update", 1, LoopType::Restart, 0.0f, 0, false, 1.0f},
        {"finite yoyo: end of the last loop", 2, LoopType::Yoyo, 0.0f, 10, false, 0.0f},
        {"endless yoyo going out: end of this loop", -1, LoopType::Yoyo, 0.0f, 70, false, 1.0f},
        {"endless yoyo coming back: end of this loop", -1, LoopType::Yoyo, 0.0f, 40, true, 0.0f},
        {"endless restart", -1, LoopType::Restart, 0.0f, 40, false, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.Tweens().KillAll();
        Probe probe;
        Tween t = FloatTo(probe, 1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).SetDelay(c.delay);
        Frames(c.framesBefore);
        // Taken after the normal frames, so the difference below counts only what Complete itself
        // triggers.
        const int updatesBefore = probe.updates;
        EXPECT_TRUE(engine.Tweens().Complete(t, c.withCallbacks));
        EXPECT_FLOAT_EQ(probe.value, c.expected);
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(probe.completes, c.withCallbacks ? 1 : 0);
        EXPECT_EQ(probe.updates - updatesBefore, c.withCallbacks ? 1 : 0);
        EXPECT_FALSE(engine.Tweens().Complete(t, true)) << "a second complete finds nothing";
        // A value the tween would not produce, so any later setter call would show.
        probe.value = 42.0f;
        Frames(40);
        EXPECT_EQ(probe.value, 42.0f) << "a completed tween no longer drives the value";
        EXPECT_EQ(probe.completes, c.withCallbacks ? 1 : 0);
    }
}

TEST_F(TweenTest, KillAndCompleteSelectTweensByTargetOrIdentifier) {
    engine::GameObject* a = engine::GameObject::Create("A");
    engine::GameObject* b = engine::GameObject::Create("B");
    struct Case {
        const char* name;
        // Returns how many tweens the call stopped, which is compared with expectedCount.
        std::function<int(engine::TweenSystem&)> stop;
        int expectedCount;
        std::vector<bool> stillActive;  // tweens: a "move", a unnamed, b "move", untargeted "move"
        std::vector<float> values;      // after the stop, with the tweens half way (0.5)
    };
    // The tweens below are given the game object as their target. Its transform is a different
    // object, so a call with the transform finds none of them.
    engine::Transform* ta = &a->GetTransform();
    const Case cases[] = {
        {"kill target", [a](engine::TweenSystem& s) { return s.KillTarget(a); }, 2, {false, false, true, true},
         {0.5f, 0.5f, 0.5f, 0.5f}},
        {"complete target", [a](engine::TweenSystem& s) { return s.CompleteTarget(a, false); }, 2,
         {false, false, true, true}, {1.0f, 1.0f, 0.5f, 0.5f}},
        {"a component is its own target", [ta](engine::TweenSystem& s) { return s.KillTarget(ta); }, 0,
         {true, true, true, true}, {0.5f, 0.5f, 0.5f, 0.5f}},
        {"kill identifier", [](engine::TweenSystem& s) { return s.KillId("move"); }, 3, {false, true, false, false},
         {0.5f, 0.5f, 0.5f, 0.5f}},
        {"complete identifier", [](engine::TweenSystem& s) { return s.CompleteId("move", false); }, 3,
         {false, true, false, false}, {1.0f, 0.5f, 1.0f, 1.0f}},
        {"unknown identifier", [](engine::TweenSystem& s) { return s.KillId("jump"); }, 0, {true, true, true, true},
         {0.5f, 0.5f, 0.5f, 0.5f}},
        {"empty identifier matches no unnamed tween", [](engine::TweenSystem& s) { return s.KillId(""); }, 0,
         {true, true, true, true}, {0.5f, 0.5f, 0.5f, 0.5f}},
        {"kill all", [](engine::TweenSystem& s) { return s.KillAll(); }, 4, {false, false, false, false},
         {0.5f, 0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.Tweens().KillAll();
        // Sized once and not changed afterwards, because the tweens keep pointers to its elements.
        std::vector<Probe> probes(4);
        std::vector<Tween> tweens = {
            FloatTo(probes[0], 1.0f, 1.0f, a).SetId("move"),
            FloatTo(probes[1], 1.0f, 1.0f, a),
            FloatTo(probes[2], 1.0f, 1.0f, b).SetId("move"),
            FloatTo(probes[3], 1.0f, 1.0f).SetId("move"),
        };
        // Linear over one second, so after 30 frames each value is 0.5: a killed tween stays there
        // and a completed one jumps to 1.
        for (Tween& t : tweens) t.SetEase(Ease::Linear);
        Frames(30);
        EXPECT_EQ(c.stop(engine.Tweens()), c.expectedCount);
        for (size_t i = 0; i < tweens.size(); ++i) {
            EXPECT_EQ(tweens[i].IsActive(), c.stillActive[i]) << "tween " << i;
            EXPECT_NEAR(probes[i].value, c.values[i], 1e-4f) << "tween " << i;
            EXPECT_EQ(probes[i].completes, 0) << "no callbacks were asked for, tween " << i;
        }
        EXPECT_EQ(engine.Tweens().ActiveCount(), static_cast<int>(std::count(c.stillActive.begin(), c.stillActive.end(), true)));
        // Takes the survivors to the end of their second. Each must complete once, while the
        // stopped ones must not report anything later.
        Frames(30);
        for (size_t i = 0; i < tweens.size(); ++i) {
            EXPECT_EQ(probes[i].completes, c.stillActive[i] ? 1 : 0) << "tween " << i;
        }
    }
}

TEST_F(TweenTest, CompleteTargetWithCallbacksLetsThemStartNewTweensOfTheSameTarget) {
    engine::GameObject* popup = engine::GameObject::Create("Popup");
    engine::Transform& transform = popup->GetTransform();
    int closed = 0;
    // The shortcut makes the transform itself the target, which is why CompleteTarget below is
    // given the transform and not the game object.
    engine::TweenLocalScale(transform, Vector3(0.0f), 0.15f).OnComplete([&] {
        ++closed;
        // A completion that opens again: the new tween is not completed by the same call.
        engine::TweenLocalScale(transform, Vector3(1.0f), 0.15f).SetEase(Ease::Linear);
    });
    // A third of the way: 0.15 s is 9 frames.
    Frames(3);
    // Counts only the tween that existed when the call began, not the one its callback creates.
    EXPECT_EQ(engine.Tweens().CompleteTarget(&transform, true), 1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(transform.LocalScale(), Vector3(0.0f));
    EXPECT_EQ(engine.Tweens().ActiveCount(), 1);
    // Exactly the length of the reopening tween, which shows that it runs its full course.
    Frames(9);
    EXPECT_NEAR(transform.LocalScale().y, 1.0f, 1e-4f);
}

TEST_F(TweenTest, ZeroDurationAppliesAtTheNextUpdate) {
    Probe probe;
    probe.value = 3.0f;
    // Even without a duration the value is set by an update and not by the creating call, so there
    // is still time to add settings.
    Tween t = FloatTo(probe, 8.0f, 0.0f);
    EXPECT_EQ(probe.value, 3.0f) << "not at creation";
    EXPECT_TRUE(t.IsActive());
    Frames(1);
    EXPECT_EQ(probe.value, 8.0f);
    EXPECT_EQ(probe.completes, 1);
    EXPECT_FALSE(t.IsActive());

    Probe delayed;
    FloatTo(delayed, 8.0f, 0.0f).SetDelay(0.1f);
    // The delay of 0.1 s ends with frame 6, so after five frames the value must be untouched.
    Frames(5);
    EXPECT_EQ(delayed.value, 0.0f);
    Frames(1);
    EXPECT_EQ(delayed.value, 8.0f);
}

TEST_F(TweenTest, DeletedTargetStopsTheTweenSilently) {
    engine::GameObject* object = engine::GameObject::Create("Doomed");
    engine::Transform& transform = object->GetTransform();
    int updates = 0;
    int completes = 0;
    engine::TweenPosition(transform, Vector3(5.0f, 0.0f, 0.0f), 1.0f)
        .OnUpdate([&] { ++updates; })
        .OnComplete([&] { ++completes; });
    Probe probe;
    // Its setter does not touch the object. Naming it as the target is enough to tie the tween's
    // life to it.
    FloatTo(probe, 1.0f, 1.0f, object);
    Frames(10);
    EXPECT_EQ(updates, 10);
    // Deletion takes effect at the end of the next frame, so both tweens get one more update.
    engine::Destroy(object);
    Frames(1);  // still alive during the frame of its Destroy
    EXPECT_EQ(updates, 11);
    // Read after that last update, so any setter call from now on would make a difference.
    const int setsAtDeletion = probe.sets;
    Frames(60);
    EXPECT_EQ(updates, 11);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(probe.sets, setsAtDeletion) << "no setter call once the target is gone";
    EXPECT_EQ(probe.completes, 0);
    EXPECT_EQ(engine.Tweens().ActiveCount(), 0);
}

// Tweens have to be updated in the order of their creation and not of their slots. Otherwise the
// newer one would run first and the older would overwrite its value.
TEST_F(TweenTest, NewerTweenOfTheSameValuePrevailsEvenInAReusedSlot) {
    engine::Transform& camera = engine::GameObject::Create("Camera")->GetTransform();
    Probe shortLived;
    FloatTo(shortLived, 1.0f, 0.1f);  // frees the first slot early
    engine::TweenPosition(camera, Vector3(10.0f, 0.0f, 0.0f), 2.0f).SetEase(Ease::Linear);
    // The short tween ends after 6 frames, so its slot is free when the second camera move is
    // created.
    Frames(10);
    ASSERT_EQ(engine.Tweens().ActiveCount(), 1);
    // Updated after the older move in every frame, so its value is the one that stays.
    engine::TweenPosition(camera, Vector3(-10.0f, 0.0f, 0.0f), 1.0f).SetEase(Ease::Linear);
    // Its start is read in its first update, after the older move's step of frame 11.
    const float startX = 10.0f * 11.0f / 120.0f;
    // Half of the newer move's 60 frames. It starts at about 0.917 and goes to -10, so x should be
    // about -4.54.
    Frames(30);
    EXPECT_NEAR(camera.Position().x, startX + (-10.0f - startX) * 0.5f, 1e-3f);
    Frames(30);
    // The older move still has 50 of its 120 frames left and writes in this frame too, so the
    // exact match depends on the newer one writing last.
    EXPECT_FLOAT_EQ(camera.Position().x, -10.0f);
}

TEST_F(TweenTest, TweenStartedFromACompletionRunsFromTheNextUpdate) {
    Probe probe;
    // Declared outside the callback, so that the test can look at the new tween after the update
    // that created it.
    Tween second;
    Probe* p = &probe;
    FloatTo(probe, 1.0f, 0.5f).SetEase(Ease::Linear).OnComplete([&, p] {
        // The getter finds 1 when the tween starts, so it goes from 1 to 3 and passes 2 after 15
        // of its 30 frames.
        second = engine.Tweens().To([p] { return p->value; }, [p](float v) { p->value = v; }, 3.0f, 0.5f);
        second.SetEase(Ease::Linear);
    });
    Frames(30);
    EXPECT_FLOAT_EQ(probe.value, 1.0f);
    ASSERT_TRUE(second.IsActive());
    EXPECT_FALSE(second.IsPlaying()) << "not updated in the update that created it";
    Frames(15);
    EXPECT_NEAR(probe.value, 2.0f, 1e-4f);
    Frames(15);
    EXPECT_FLOAT_EQ(probe.value, 3.0f);
    EXPECT_FALSE(second.IsActive());
}

TEST_F(TweenTest, CallbacksMayStopTweensWhileTheyRun) {
    Probe selfKilled;
    // Declared before the callback, which reaches it by reference. It is assigned by the time the
    // first frame calls the callback.
    Tween self;
    Probe* p = &selfKilled;
    // Takes the place of the OnUpdate set by FloatTo, so it must do the counting itself. If both
    // ran, the count would reach 3 before the third frame.
    self = FloatTo(selfKilled, 1.0f, 1.0f).SetEase(Ease::Linear).OnUpdate([&, p] {
        if (++p->updates == 3) self.Kill();
    });
    Probe later;
    Tween victim = FloatTo(later, 1.0f, 1.0f);
    Probe killer;
    bool killedAll = false;
    // Completes in frame 6, so KillAll is called while the system is in the middle of an update.
    FloatTo(killer, 1.0f, 0.1f).OnComplete([&] {
        killedAll = true;
        engine.Tweens().KillAll();
    });
    Frames(6);
    EXPECT_TRUE(killedAll);
    EXPECT_EQ(selfKilled.updates, 3);
    EXPECT_NEAR(selfKilled.value, 3.0f / 60.0f, 1e-5f) << "stopped where it was";
    EXPECT_FALSE(victim.IsActive());
    EXPECT_EQ(engine.Tweens().ActiveCount(), 0);
    // Later had run until frame 6, so its value is between start and end. It must stay exactly
    // there.
    const float frozen = later.value;
    Frames(60);
    EXPECT_EQ(later.value, frozen);
    EXPECT_EQ(selfKilled.completes + later.completes, 0) << "killed tweens never complete";
}

TEST_F(TweenTest, HandlesOfFinishedTweensAreInert) {
    Probe first;
    Tween old = FloatTo(first, 1.0f, 0.1f);
    Frames(6);
    ASSERT_FALSE(old.IsActive());
    // The finished tween's slot is reused; the old handle must not reach the new tween.
    Probe second;
    Tween fresh = FloatTo(second, 1.0f, 1.0f);
    // Calls through an old handle report false and leave the tween now in the slot alone.
    EXPECT_FALSE(old.Kill());
    EXPECT_FALSE(old.Complete(true));
    // Setters on a finished tween still return a handle for chaining but change nothing. Had they
    // reached the new tween, the delay of 5 s or the endless loops would keep it from completing
    // in the 60 frames below.
    old.SetDelay(5.0f).SetLoops(-1).SetEase(Ease::InBack).OnComplete([] { FAIL() << "inert handle"; });
    EXPECT_FALSE(old == fresh);
    EXPECT_TRUE(fresh.IsActive());
    Frames(60);
    EXPECT_FLOAT_EQ(second.value, 1.0f);
    EXPECT_EQ(second.completes, 1);
    // A handle that was never given a tween behaves like one whose tween has ended.
    EXPECT_FALSE(Tween().IsActive());
    EXPECT_FALSE(Tween().Kill());
}

// Does not use the fixture, whose engine would live until the end of the test. Here the engine is
// gone when the inner block ends, and the handle must notice.
TEST(TweenHandle, OutlivesItsEngine) {
    Tween kept;
    {
        engine::Engine engine;
        kept = engine.Tweens().To([] { return 0.0f; }, [](float) {}, 1.0f, 1.0f);
        EXPECT_TRUE(kept.IsActive());
    }
    EXPECT_FALSE(kept.IsActive());
    EXPECT_FALSE(kept.Kill());
    kept.SetEase(Ease::Linear);
}

TEST_F(TweenTest, TransformShortcutsDriveThePose) {
    engine::GameObject* parent = engine::GameObject::Create("Parent");
    parent->GetTransform().SetPosition(Vector3(10.0f, 0.0f, 0.0f));
    engine::GameObject* child = engine::GameObject::Create("Child");
    engine::Transform& t = child->GetTransform();
    t.SetParent(&parent->GetTransform(), false);
    // The parent stands at x = 10, so the child's world x is 11.
    t.SetLocalPosition(Vector3(1.0f, 1.0f, 1.0f));

    const engine::Quaternion quarterTurn = engine::EulerDegrees(Vector3(0.0f, 90.0f, 0.0f));
    // Three tweens of the same transform run side by side, because each writes a different part of
    // the pose.
    engine::TweenPosition(t, Vector3(13.0f, 1.0f, 1.0f), 0.5f).SetEase(Ease::Linear);
    engine::TweenLocalScale(t, Vector3(3.0f), 0.5f).SetEase(Ease::Linear);
    engine::TweenRotation(t, quarterTurn, 0.5f).SetEase(Ease::Linear);
    Frames(15);
    EXPECT_NEAR(t.Position().x, 12.0f, 1e-4f) << "world x half way from 11 to 13";
    EXPECT_NEAR(t.LocalScale().y, 2.0f, 1e-4f);
    EXPECT_NEAR(t.EulerAngles().y, 45.0f, 1e-2f) << "rotations interpolate on the arc";
    Frames(15);
    // World x = 13 under a parent at 10 is local x = 3.
    EXPECT_NEAR(t.LocalPosition().x, 3.0f, 1e-4f);
    EXPECT_NEAR(t.LocalScale().z, 3.0f, 1e-4f);
    // A quaternion and its negative describe the same rotation, so only the size of the dot
    // product counts.
    EXPECT_NEAR(std::abs(glm::dot(t.Rotation(), quarterTurn)), 1.0f, 1e-5f);

    // World y alone: another mover keeps x and z.
    engine::TweenPositionY(t, 5.0f, 0.5f).SetEase(Ease::Linear);
    Frames(15);
    // Moves x and z in the middle of the tween but keeps its y. The checks below fail if the tween
    // writes back an x or z it remembered.
    t.SetPosition(Vector3(20.0f, t.Position().y, -4.0f));
    Frames(15);
    EXPECT_NEAR(t.Position().x, 20.0f, 1e-4f);
    EXPECT_NEAR(t.Position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(t.Position().z, -4.0f, 1e-4f);

    engine::TweenLocalPosition(t, Vector3(0.0f), 0.5f);
    // The scalar part comes first, so this is the identity rotation.
    engine::TweenLocalRotation(t, engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f), 0.5f);
    Frames(30);
    EXPECT_NEAR(t.Position().x, 10.0f, 1e-4f) << "local zero sits on the parent";
    EXPECT_NEAR(t.EulerAngles().y, 0.0f, 1e-2f);
}

TEST_F(TweenTest, VectorTweensMoveEveryComponent) {
    engine::Vector2 anchored(0.0f, 100.0f);
    engine.Tweens()
        .To([&] { return anchored; }, [&](engine::Vector2 v) { anchored = v; }, engine::Vector2(50.0f, 0.0f), 1.0f)
        .SetEase(Ease::Linear)
        .From(engine::Vector2(-50.0f, 100.0f));
    // Half way from (-50, 100), the From value, to (50, 0). Starting from the variable's own value
    // would give x = 25 instead.
    Frames(30);
    EXPECT_NEAR(anchored.x, 0.0f, 1e-3f);
    EXPECT_NEAR(anchored.y, 50.0f, 1e-3f);
}

TEST_F(TweenTest, BadRequestsAreRefusedOrCorrected) {
    // Without a setter there is nothing to drive, so no tween is created and the handle returned
    // is inactive.
    Tween noSetter = engine.Tweens().To([] { return 0.0f; }, std::function<void(float)>(), 1.0f, 1.0f);
    EXPECT_FALSE(noSetter.IsActive());
    EXPECT_EQ(engine.Tweens().ActiveCount(), 0);

    Probe negative;
    // Treated like a duration of zero: it takes the end value and finishes in its first update.
    Tween t = FloatTo(negative, 2.0f, -1.0f);
    Frames(1);
    EXPECT_EQ(negative.value, 2.0f) << "a negative duration ends at the first update";
    EXPECT_FALSE(t.IsActive());

    Probe mismatched;
    // The tween drives a float, so a vector cannot be its start. It keeps the start it reads, 0,
    // and is at 0.5 after half of its 30 frames.
    FloatTo(mismatched, 1.0f, 0.5f).SetEase(Ease::Linear).From(Vector3(9.0f));
    Frames(15);
    EXPECT_NEAR(mismatched.value, 0.5f, 1e-4f) << "a From of the wrong kind is ignored";
}

TEST_F(TweenTest, CapacityIsReservedUpFront) {
    engine::TweenSystem& tweens = engine.Tweens();
    tweens.SetCapacity(2500, 500);
    // Kept because the system may reserve more than was asked for. The later checks compare with
    // this number and not with 2500.
    const int capacity = tweens.TweenCapacity();
    EXPECT_GE(capacity, 2500);
    EXPECT_EQ(tweens.SequenceCapacity(), 500);
    // A request below the present capacity, even a negative one, does not shrink it.
    tweens.SetCapacity(-1, 10);
    EXPECT_EQ(tweens.TweenCapacity(), capacity);
    EXPECT_EQ(tweens.SequenceCapacity(), 500);
    // Filled before the loop and not resized, so the references captured by the tweens stay valid.
    std::vector<float> values(2500, 0.0f);
    for (float& v : values) tweens.To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 0.5f);
    EXPECT_EQ(tweens.ActiveCount(), 2500);
    EXPECT_EQ(tweens.TweenCapacity(), capacity) << "no growth within the reserve";
    Frames(30);
    EXPECT_EQ(tweens.ActiveCount(), 0);
    EXPECT_EQ(values.front(), 1.0f);
    EXPECT_EQ(values.back(), 1.0f);
}

// A component that starts a 1 s tween and a 1 s wait in the same Update.
class TweenAndWait : public engine::Component {
public:
    // All three frame numbers stay at -1 until their event has happened.
    long long tweenEnded = -1;
    long long waitEnded = -1;
    long long startedAt = -1;
    float value = 0.0f;

protected:
    void Update() override {
        // Only the first Update starts anything, so both timers begin once and in the same frame.
        if (startedAt >= 0) return;
        startedAt = engine::Engine::Current().Clock().FrameCount();
        engine::Engine::Current()
            .Tweens()
            .To([this] { return value; }, [this](float v) { value = v; }, 1.0f, 1.0f)
            .OnComplete([this] { tweenEnded = engine::Engine::Current().Clock().FrameCount(); });
        StartRoutine(Wait());
    }

private:
    engine::Routine Wait() {
        co_await engine::WaitForSeconds(1.0f);
        waitEnded = engine::Engine::Current().Clock().FrameCount();
    }
};

TEST_F(TweenTest, TweensAndRoutinesShareTheClock) {
    // Moves the start away from frame 0, so that the results have to be relative to startedAt.
    Frames(4);
    auto* c = engine::GameObject::Create("Timer")->AddComponent<TweenAndWait>();
    Frames(70);
    // Makes sure that Update ran, since the sums below mean nothing without a start frame.
    ASSERT_GE(c->startedAt, 0);
    EXPECT_EQ(c->tweenEnded, c->startedAt + 60);
    EXPECT_EQ(c->waitEnded, c->startedAt + 60);
}

// Waits for a tween from a routine and records the frame it resumed in.
class TweenWaiter : public engine::Component {
public:
    long long resumedAt = -1;
    void Wait(Tween tween) { StartRoutine(WaitFor(std::move(tween))); }

private:
    // Takes the handle by value, so it lives inside the coroutine while the routine waits.
    engine::Routine WaitFor(Tween tween) {
        co_await engine::WaitForTween(std::move(tween));
        resumedAt = engine::Engine::Current().Clock().FrameCount();
    }
};

TEST_F(TweenTest, RoutinesWaitForTweensToEnd) {
    struct Case {
        const char* name;
        std::function<void(Tween&)> during;  // run after 10 frames
        long long resumedAt;
    };
    const Case cases[] = {
        {"completes on its own in frame 30: resumes in the next routine phase", [](Tween&) {}, 31},
        {"killed between frames", [](Tween& t) { t.Kill(); }, 11},
        {"completed between frames", [](Tween& t) { t.Complete(); }, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // It is the current engine while it lives, so the waiter records its frame numbers and not
        // those of the fixture's engine, which stays at 0 in this test.
        engine::Engine local;  // frame numbers from 0 again
        auto* waiter = engine::GameObject::Create("Waiter")->AddComponent<TweenWaiter>();
        Tween t = local.Tweens().To([] { return 0.0f; }, [](float) {}, 1.0f, 0.5f);
        waiter->Wait(t);
        for (int i = 0; i < 10; ++i) local.Frame(kFrame);
        // Happens between frames 10 and 11, so the routine phase of frame 11 is the first that can
        // see the tween has ended. A tween that ends by itself in frame 30 does so after that
        // frame's routine phase, which gives 31.
        c.during(t);
        for (int i = 0; i < 40; ++i) local.Frame(kFrame);
        EXPECT_EQ(waiter->resumedAt, c.resumedAt);
    }
}

TEST_F(TweenTest, WaitingForAFinishedTweenGoesOnAtOnce) {
    auto* waiter = engine::GameObject::Create("Waiter")->AddComponent<TweenWaiter>();
    Probe probe;
    Tween t = FloatTo(probe, 1.0f, 0.1f);
    Frames(10);
    ASSERT_FALSE(t.IsActive());
    waiter->Wait(t);
    // No frame has run since Wait, so the routine must have passed the wait inside the call that
    // started it.
    EXPECT_EQ(waiter->resumedAt, 10);
}

}  // namespace
