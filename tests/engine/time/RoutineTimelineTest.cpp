/*
 * Runs small coroutines on a component and checks the exact frame in which each wait lets them go
 * on. The coroutines write marks into a journal, which stamps every mark with the frame count of
 * the current engine, so an engine has to be alive whenever one runs. The tests advance the engine
 * by hand in frames of fixed length, which makes the expected frame numbers plain arithmetic.
 * Further tests cover the spread of fixed steps over frames, and what stopping, deactivating or
 * destroying the owner does to a waiting routine.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/GameClock.h"
#include "engine/time/Routine.h"
#include "engine/time/RoutineScheduler.h"

namespace {

using engine::Routine;

// Sixty of these make one second, so a wait of s seconds begun in frame n is due in frame n + 60 *
// s at time scale 1.
constexpr float kFrame = 1.0f / 60.0f;

// Reads 0 until the first call of Frame, which is why marks made by a routine started before that
// carry frame 0.
long long Now() { return engine::Engine::Current().Clock().FrameCount(); }

// What the routines did, and in which frame.
struct Journal {
    // Compared as a whole in most tests, so an extra mark or a different order fails just like a
    // wrong frame.
    std::vector<std::pair<std::string, long long>> marks;
    int checks = 0;      // WaitUntil predicate calls
    bool ready = false;  // WaitUntil condition
    void Mark(std::string what) { marks.emplace_back(std::move(what), Now()); }
};

using Marks = std::vector<std::pair<std::string, long long>>;

// Owns the routines of a test and records its fixed steps.
class Host : public engine::Component {
public:
    // FixedUpdate follows this pointer without a check, so it must be set before recordFixedSteps
    // is turned on. Tests that leave the flag off may leave it null.
    Journal* journal = nullptr;
    // Off by default to keep "fixed" marks out of the journals that are compared in full.
    bool recordFixedSteps = false;

protected:
    void FixedUpdate() override {
        if (recordFixedSteps) journal->Mark("fixed");
    }
};

Routine WaitSeconds(Journal* j, float seconds) {
    co_await engine::WaitForSeconds(seconds);
    j->Mark("resumed");
}

Routine WaitRealtime(Journal* j, float seconds) {
    co_await engine::WaitForSecondsRealtime(seconds);
    j->Mark("resumed");
}

Routine WaitFrame(Journal* j) {
    co_await engine::NextFrame();
    j->Mark("resumed");
}

Routine WaitCondition(Journal* j) {
    co_await engine::WaitUntil([j] {
        // Counted before the answer is given, so the call that finally returns true is included in
        // the total.
        ++j->checks;
        return j->ready;
    });
    j->Mark("resumed");
}

Routine WaitFixedStep(Journal* j) {
    co_await engine::WaitForFixedUpdate();
    j->Mark("resumed");
}

// Started in frame 0 at normal speed it marks frame 30, then 31, then 61: the second half second
// counts from the frame in which the step before it resumed.
Routine Steps(Journal* j) {
    co_await engine::WaitForSeconds(0.5f);
    j->Mark("half");
    co_await engine::NextFrame();
    j->Mark("next");
    co_await engine::WaitForSeconds(0.5f);
    j->Mark("done");
}

Routine Child(Journal* j) {
    // Written before the first wait, so its frame shows when the nested routine really begins.
    j->Mark("child");
    co_await engine::WaitForSeconds(0.5f);
    j->Mark("child done");
}

Routine Parent(Journal* j) {
    co_await Child(j);
    j->Mark("parent done");
}

// A nested step that switches its own owner off half way through.
Routine SwitchOff(Journal* j, engine::GameObject* owner) {
    co_await engine::WaitForSeconds(0.25f);
    // Called from inside a routine that this object owns, while that routine is running.
    owner->SetActive(false);
    j->Mark("switched off");  // the rest of this step still runs
    // The routine ends at this wait because its owner is inactive by now, so the mark below must
    // stay out of the journal.
    co_await engine::NextFrame();
    j->Mark("after switch-off");
}

Routine SwitchOffParent(Journal* j, engine::GameObject* owner) {
    // The nested routine does not reach its end, so the mark after this wait must not appear
    // either.
    co_await SwitchOff(j, owner);
    j->Mark("parent done");
}

// Waits for a routine that was started separately, possibly by another component, instead of
// nesting it. Both finishing and being stopped count as its end.
Routine AwaitHandle(Journal* j, engine::RoutineHandle other) {
    co_await other;
    j->Mark("waiter resumed");
}

TEST(RoutineTimeline, WaitsResumeInTheirFrame) {
    struct Case {
        const char* name;
        // A factory rather than a finished routine, because the coroutine needs the journal that
        // is created anew for each case.
        std::function<Routine(Journal*)> routine;
        int startAfter;     // frames run before the routine starts
        float timeScale;
        int runTo;          // last frame
        // Empty when the routine must still be waiting at runTo.
        Marks expected;
    };
    // At time scale 0.5 a frame adds 1/120 s of game time, so one second takes 120 frames. A start
    // after 7 frames moves the result from 60 to 67.
    const Case cases[] = {
        {"1 s of game time at 60 fps", [](Journal* j) { return WaitSeconds(j, 1.0f); }, 0, 1.0f, 100,
         {{"resumed", 60}}},
        {"1 s started in a later frame", [](Journal* j) { return WaitSeconds(j, 1.0f); }, 7, 1.0f, 100,
         {{"resumed", 67}}},
        {"0 s still waits for the next frame", [](Journal* j) { return WaitSeconds(j, 0.0f); }, 3, 1.0f, 10,
         {{"resumed", 4}}},
        {"game time at half speed", [](Journal* j) { return WaitSeconds(j, 1.0f); }, 0, 0.5f, 150,
         {{"resumed", 120}}},
        {"game time frozen by time scale 0", [](Journal* j) { return WaitSeconds(j, 1.0f); }, 0, 0.0f, 200, {}},
        {"real time runs at time scale 0", [](Journal* j) { return WaitRealtime(j, 1.0f); }, 0, 0.0f, 100,
         {{"resumed", 60}}},
        {"next frame", [](Journal* j) { return WaitFrame(j); }, 5, 1.0f, 10, {{"resumed", 6}}},
        {"steps in order", [](Journal* j) { return Steps(j); }, 0, 1.0f, 100,
         {{"half", 30}, {"next", 31}, {"done", 61}}},
        {"nested routine runs at once and its parent goes on in the same frame",
         [](Journal* j) { return Parent(j); }, 2, 1.0f, 60,
         {{"child", 2}, {"child done", 32}, {"parent done", 32}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case starts the frame count at 0 again and leaves no routines over
        // from the case before.
        engine::Engine engine;
        Journal journal;
        auto* host = engine::GameObject::Create("Host")->AddComponent<Host>();
        host->journal = &journal;
        engine.Clock().SetTimeScale(c.timeScale);
        for (int i = 0; i < c.startAfter; ++i) engine.Frame(kFrame);
        // Runs the routine up to its first wait before returning. That is why "child" is marked in
        // frame 2, the start frame, and not in frame 3.
        host->StartRoutine(c.routine(&journal));
        while (engine.Clock().FrameCount() < c.runTo) engine.Frame(kFrame);
        EXPECT_EQ(journal.marks, c.expected);
    }
}

TEST(RoutineTimeline, WaitUntilChecksOncePerFrameFromTheNextFrame) {
    engine::Engine engine;
    Journal journal;
    auto* host = engine::GameObject::Create("Host")->AddComponent<Host>();
    for (int i = 0; i < 3; ++i) engine.Frame(kFrame);
    // Started in frame 3, so the condition is asked in frames 4 to 13 while it is false, ten
    // times, and once more in frame 14.
    host->StartRoutine(WaitCondition(&journal));
    EXPECT_EQ(journal.checks, 0) << "not checked in the frame it starts";
    for (int i = 0; i < 10; ++i) engine.Frame(kFrame);
    EXPECT_EQ(journal.checks, 10);
    EXPECT_TRUE(journal.marks.empty());
    // Set between frames, so the check in frame 14 is the first to see it.
    journal.ready = true;
    engine.Frame(kFrame);
    EXPECT_EQ(journal.marks, (Marks{{"resumed", 14}}));
    for (int i = 0; i < 5; ++i) engine.Frame(kFrame);
    EXPECT_EQ(journal.checks, 11) << "no checks after it resumed";
}

TEST(RoutineTimeline, WaitForFixedUpdateResumesAfterTheNextFixedStep) {
    // 0.02 s steps in 1/60 s frames: frame 1 has none, frames 2 to 6 one each, frame 7 none.
    struct Case {
        int startAfter;
        long long resumedIn;
    };
    // The last case starts after frame 6. Frame 7 has no fixed step, so the routine has to wait
    // until frame 8.
    const Case cases[] = {{0, 2}, {1, 2}, {2, 3}, {5, 6}, {6, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startAfter);
        engine::Engine engine;
        Journal journal;
        auto* host = engine::GameObject::Create("Host")->AddComponent<Host>();
        host->journal = &journal;
        for (int i = 0; i < c.startAfter; ++i) engine.Frame(kFrame);
        // Turned on only after the starting frames, so the first "fixed" mark belongs to the first
        // step after the routine started.
        host->recordFixedSteps = true;
        host->StartRoutine(WaitFixedStep(&journal));
        while (engine.Clock().FrameCount() < 10) engine.Frame(kFrame);
        // The step's FixedUpdate runs first, then the routine, before the frame's other phases.
        ASSERT_GE(journal.marks.size(), 2u);
        // Only the first two marks are compared, since later fixed steps go on adding marks up to
        // frame 10.
        EXPECT_EQ(journal.marks[0], (std::pair<std::string, long long>{"fixed", c.resumedIn}));
        EXPECT_EQ(journal.marks[1], (std::pair<std::string, long long>{"resumed", c.resumedIn}));
    }
}

TEST(RoutineTimeline, FixedStepsPerFrameFollowTheAccumulator) {
    engine::Engine engine;
    std::vector<long long> steps;
    long long last = 0;
    for (int i = 0; i < 12; ++i) {
        engine.Frame(kFrame);
        // The clock keeps a running total, so the steps of one frame are the difference from the
        // total before it.
        steps.push_back(engine.Clock().FixedStepCount() - last);
        last = engine.Clock().FixedStepCount();
    }
    // Six frames last 0.1 s and hold five steps of 0.02 s. The first frame brings only 0.0167 s,
    // too little for a step, and the pattern repeats from frame 7.
    EXPECT_EQ(steps, (std::vector<long long>{0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}));
}

TEST(RoutineTimeline, StoppedRoutinesNeverRunTheirRemainingSteps) {
    struct Case {
        const char* name;
        std::function<void(engine::GameObject& parent, engine::GameObject& owner, Host& host,
                           engine::RoutineHandle& handle)>
            stop;
    };
    const Case cases[] = {
        {"stopped through its handle", [](auto&, auto&, Host&, engine::RoutineHandle& h) { h.Stop(); }},
        {"stopped by its component", [](auto&, auto&, Host& host, engine::RoutineHandle& h) { host.StopRoutine(h); }},
        {"all routines of the component stopped",
         [](auto&, auto&, Host& host, engine::RoutineHandle&) { host.StopAllRoutines(); }},
        {"owner deactivated", [](auto&, engine::GameObject& owner, Host&, auto&) { owner.SetActive(false); }},
        {"owner's parent deactivated", [](engine::GameObject& parent, auto&, Host&, auto&) { parent.SetActive(false); }},
        {"owner destroyed", [](auto&, engine::GameObject& owner, Host&, auto&) { engine::Destroy(&owner); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine engine;
        Journal journal;
        engine::GameObject* parent = engine::GameObject::Create("Parent");
        engine::GameObject* owner = engine::GameObject::Create("Owner");
        // Puts the owner below the parent, so that deactivating the parent reaches the routine
        // through the hierarchy.
        owner->GetTransform().SetParent(&parent->GetTransform());
        auto* host = owner->AddComponent<Host>();
        host->journal = &journal;
        engine::RoutineHandle handle = host->StartRoutine(Parent(&journal));
        // The nested wait is due in frame 30, so after 10 frames both routines are in the middle
        // of it.
        for (int i = 0; i < 10; ++i) engine.Frame(kFrame);
        ASSERT_TRUE(handle.IsRunning());
        c.stop(*parent, *owner, *host, handle);
        // Runs to frame 70, well past the frame in which the routines would have finished.
        for (int i = 0; i < 60; ++i) engine.Frame(kFrame);
        // The nested routine goes with its parent: neither finishes.
        EXPECT_EQ(journal.marks, (Marks{{"child", 0}}));
        EXPECT_FALSE(handle.IsRunning());
        // Catches a routine that no longer runs but is still held by the scheduler.
        EXPECT_EQ(engine.Routines().ActiveCount(), 0u);
    }
}

TEST(RoutineTimeline, RoutineThatSwitchesOffItsOwnerStopsAtItsNextWait) {
    engine::Engine engine;
    Journal journal;
    engine::GameObject* owner = engine::GameObject::Create("Owner");
    auto* host = owner->AddComponent<Host>();
    engine::RoutineHandle handle = host->StartRoutine(SwitchOffParent(&journal, owner));
    for (int i = 0; i < 60; ++i) engine.Frame(kFrame);
    // 0.25 s is 15 frames. The mark made after SetActive is kept, those behind the next wait are
    // missing.
    EXPECT_EQ(journal.marks, (Marks{{"switched off", 15}}));
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(engine.Routines().ActiveCount(), 0u);
}

TEST(RoutineTimeline, WaitingOnAHandleEndsWithThatRoutine) {
    struct Case {
        const char* name;
        bool stopAtFrame10;
        Marks expected;
    };
    const Case cases[] = {
        {"finishes: the waiter goes on in the same frame", false, {{"half", 30}, {"next", 31}, {"done", 61}, {"waiter resumed", 61}}},
        {"stopped: the waiter goes on in the next frame", true, {{"waiter resumed", 11}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine engine;
        Journal journal;
        auto* host = engine::GameObject::Create("Host")->AddComponent<Host>();
        // The awaited routine belongs to a different component than the waiter.
        auto* other = engine::GameObject::Create("Other")->AddComponent<Host>();
        engine::RoutineHandle steps = other->StartRoutine(Steps(&journal));
        host->StartRoutine(AwaitHandle(&journal, steps));
        for (int i = 0; i < 10; ++i) engine.Frame(kFrame);
        // Stopped after frame 10, before its first mark in frame 30, so only the waiter writes to
        // the journal.
        if (c.stopAtFrame10) steps.Stop();
        for (int i = 0; i < 80; ++i) engine.Frame(kFrame);
        EXPECT_EQ(journal.marks, c.expected);
    }
}

// Deactivating ends routines for good, it does not pause them.
TEST(RoutineTimeline, ReactivatedOwnerDoesNotResumeOldRoutines) {
    engine::Engine engine;
    Journal journal;
    engine::GameObject* owner = engine::GameObject::Create("Owner");
    auto* host = owner->AddComponent<Host>();
    host->journal = &journal;
    host->StartRoutine(Steps(&journal));
    engine.Frame(kFrame);
    owner->SetActive(false);
    engine.Frame(kFrame);
    owner->SetActive(true);
    // Longer than the 61 frames Steps needs, so a routine that was merely paused would have left
    // marks.
    for (int i = 0; i < 90; ++i) engine.Frame(kFrame);
    EXPECT_TRUE(journal.marks.empty());
    EXPECT_TRUE(host->StartRoutine(Steps(&journal)).IsRunning()) << "new routines start again";
}

}  // namespace
