/*
 * Checks how injected touch and mouse events become per-frame state: touch phases and deltas, the
 * button's down, held and up edges, and the mouse position. Injected events wait in a queue until
 * an engine frame takes them up, after which a test reads the state and compares it with what that
 * frame should show. Two rules run through the tests: a press and its release appear on separate
 * frames, and the first finger down drives the mouse and primary button until it lifts.
 */
#include "engine/input/Input.h"

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"

namespace {

using engine::Input;
using engine::TouchPhase;
using engine::Vector2;

// What one frame shows of the first touch and the primary button.
struct FrameView {
    // The defaults describe an idle frame, so a view left untouched can stand for one with no
    // touch and no button.
    int touchCount = 0;
    TouchPhase phase = TouchPhase::Began;  // first touch; ignored without touches
    Vector2 position{0.0f};                // first touch
    Vector2 delta{0.0f};                   // first touch
    bool down = false;
    bool held = false;
    bool up = false;
};

// Copies the state after a frame. Without touches the touch fields keep their defaults, so
// GetTouch is not asked for an index that is out of range.
FrameView View(const Input& input) {
    FrameView v;
    v.touchCount = input.TouchCount();
    if (v.touchCount > 0) {
        v.phase = input.GetTouch(0).phase;
        v.position = input.GetTouch(0).position;
        v.delta = input.GetTouch(0).deltaPosition;
    }
    v.down = input.GetMouseButtonDown(0);
    v.held = input.GetMouseButton(0);
    v.up = input.GetMouseButtonUp(0);
    return v;
}

void ExpectFrame(const FrameView& got, const FrameView& want, const std::string& where) {
    SCOPED_TRACE(where);
    // A wrong count leaves only this function, since the touch fields would then mean little; the
    // caller goes on with its next frame.
    ASSERT_EQ(got.touchCount, want.touchCount);
    if (want.touchCount > 0) {
        EXPECT_EQ(got.phase, want.phase);
        EXPECT_EQ(got.position, want.position);
        EXPECT_EQ(got.delta, want.delta);
    }
    EXPECT_EQ(got.down, want.down);
    EXPECT_EQ(got.held, want.held);
    EXPECT_EQ(got.up, want.up);
}

// One frame of a script: the events to inject before it and the state expected after it. A null
// inject is a frame without new events, in which a finger that is down simply stays down.
struct Step {
    std::function<void(Input&)> inject;
    FrameView expect;
};

void RunSteps(engine::Engine& engine, const std::vector<Step>& steps) {
    Input& input = engine.Input();
    for (size_t i = 0; i < steps.size(); ++i) {
        // Calling an empty std::function throws, so quiet frames skip the call.
        if (steps[i].inject) steps[i].inject(input);
        // The order matters: the frame turns injected events into state, and the down and up edges
        // last for that one frame, so they must be read before the next.
        engine.Frame(1.0f / 60.0f);
        ExpectFrame(View(input), steps[i].expect, "frame " + std::to_string(i + 1));
    }
}

// Follows one finger from press to lift. Deltas are measured from the previous frame, so a finger
// that stops moving falls back to Stationary with a zero delta, and an ended touch is listed for
// one frame before it disappears.
TEST(Input, TouchGoesThroughItsPhasesAndMirrorsThePrimaryButton) {
    engine::Engine engine;
    const Vector2 a{100, 200};
    RunSteps(engine, {
                         {[&](Input& in) { in.InjectTouchDown(7, a); }, {1, TouchPhase::Began, a, {0, 0}, true, true, false}},
                         {nullptr, {1, TouchPhase::Stationary, a, {0, 0}, false, true, false}},
                         {[](Input& in) { in.InjectTouchMove(7, {110, 190}); },
                          {1, TouchPhase::Moved, {110, 190}, {10, -10}, false, true, false}},
                         // Several moves in one frame add up.
                         {[](Input& in) {
                              // From (110, 190) over (115, 190) to (120, 195) is reported as a
                              // single Moved with delta (5, 0) + (5, 5) = (10, 5).
                              in.InjectTouchMove(7, {115, 190});
                              in.InjectTouchMove(7, {120, 195});
                          },
                          {1, TouchPhase::Moved, {120, 195}, {10, 5}, false, true, false}},
                         {nullptr, {1, TouchPhase::Stationary, {120, 195}, {0, 0}, false, true, false}},
                         {[](Input& in) { in.InjectTouchUp(7, {120, 195}); },
                          {1, TouchPhase::Ended, {120, 195}, {0, 0}, false, false, true}},
                         {nullptr, {0, TouchPhase::Began, {0, 0}, {0, 0}, false, false, false}},
                     });
    // The mouse stays where the finger was lifted rather than going back to the origin.
    EXPECT_EQ(engine.Input().MousePosition(), (Vector2{120, 195}));
}

// The second press comes right after the Ended frame, so an id must be usable again without an
// empty frame between.
TEST(Input, AnyFingerIdCanBeThePrimaryFinger) {
    // Platform finger ids are arbitrary (SDL's are 64-bit); none is reserved.
    for (const int finger : {0, 7, -1, -2, 1 << 30, INT_MIN}) {
        SCOPED_TRACE(finger);
        // Each pass ends with the finger down, so a new engine keeps that touch out of the next
        // pass.
        engine::Engine engine;
        const Vector2 a{40, 50};
        RunSteps(engine, {
                             {[&](Input& in) { in.InjectTouchDown(finger, a); }, {1, TouchPhase::Began, a, {0, 0}, true, true, false}},
                             {[&](Input& in) { in.InjectTouchUp(finger, a); }, {1, TouchPhase::Ended, a, {0, 0}, false, false, true}},
                             {[&](Input& in) { in.InjectTouchDown(finger, a); }, {1, TouchPhase::Began, a, {0, 0}, true, true, false}},
                         });
    }
}

// Each case lists what successive frames must show of events that all arrived together. An event
// that would hide an edge waits for a later frame.
TEST(Input, EventsOfOneFrameAreSpreadSoNoEdgeIsLost) {
    const Vector2 a{10, 20};
    const Vector2 b{30, 40};
    struct Case {
        const char* name;
        std::function<void(Input&)> inject;  // all before the first frame
        std::vector<FrameView> frames;
    };
    // Closes the cases that end with nothing pressed: one more frame must bring no further edge.
    const FrameView idle{};
    const std::vector<Case> cases = {
        {"touch down and up",
         [&](Input& in) {
             in.InjectTouchDown(1, a);
             in.InjectTouchUp(1, a);
         },
         {{1, TouchPhase::Began, a, {0, 0}, true, true, false}, {1, TouchPhase::Ended, a, {0, 0}, false, false, true}, idle}},
        {"touch down, move and up keep the press point",
         [&](Input& in) {
             // The move would overwrite the press point, so it waits. Frame 2 takes the move and
             // the up together: Ended at (30, 40) with delta (20, 20), and no Moved frame between.
             in.InjectTouchDown(1, a);
             in.InjectTouchMove(1, b);
             in.InjectTouchUp(1, b);
         },
         {{1, TouchPhase::Began, a, {0, 0}, true, true, false}, {1, TouchPhase::Ended, b, {20, 20}, false, false, true}, idle}},
        {"mouse click",
         [](Input& in) {
             in.InjectMouseButton(true);
             in.InjectMouseButton(false);
         },
         {{0, {}, {}, {}, true, true, false}, {0, {}, {}, {}, false, false, true}, idle}},
        {"two mouse clicks",
         [](Input& in) {
             // Four button events need four frames: down, up, down, up.
             for (int i = 0; i < 2; ++i) {
                 in.InjectMouseButton(true);
                 in.InjectMouseButton(false);
             }
         },
         {{0, {}, {}, {}, true, true, false},
          {0, {}, {}, {}, false, false, true},
          {0, {}, {}, {}, true, true, false},
          {0, {}, {}, {}, false, false, true},
          idle}},
        {"the same finger lifted and put down again",
         [&](Input& in) {
             in.InjectTouchDown(1, a);
             in.InjectTouchUp(1, a);
             // The new touch begins at b with delta (0, 0): it is not measured from the earlier
             // touch of the same id.
             in.InjectTouchDown(1, b);
         },
         {{1, TouchPhase::Began, a, {0, 0}, true, true, false},
          {1, TouchPhase::Ended, a, {0, 0}, false, false, true},
          {1, TouchPhase::Began, b, {0, 0}, true, true, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine engine;
        c.inject(engine.Input());
        for (size_t i = 0; i < c.frames.size(); ++i) {
            engine.Frame(1.0f / 60.0f);
            ExpectFrame(View(engine.Input()), c.frames[i], "frame " + std::to_string(i + 1));
        }
        // The listed frames must also have used up the queue, so nothing is left to fire later.
        EXPECT_EQ(engine.Input().PendingEventCount(), 0u);
    }
}

// The move before the press belongs to the press frame, while the one after it is held back a
// frame. A click handler thus sees (5, 5), where the button went down, and not (50, 60).
TEST(Input, MouseEdgeFrameReportsThePointWhereTheEdgeHappened) {
    engine::Engine engine;
    Input& input = engine.Input();
    input.InjectMouseMove({5, 5});
    input.InjectMouseButton(true);
    input.InjectMouseMove({50, 60});
    engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_EQ(input.MousePosition(), (Vector2{5, 5}));
    engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_FALSE(input.GetMouseButtonDown(0));
    EXPECT_EQ(input.MousePosition(), (Vector2{50, 60}));
}

TEST(Input, OnlyTheFirstFingerActsAsThePrimaryButton) {
    engine::Engine engine;
    Input& input = engine.Input();
    // Presses of different fingers do not hide each other's edges, so all three share one frame.
    input.InjectTouchDown(1, {10, 10});
    input.InjectTouchDown(2, {500, 500});
    input.InjectTouchDown(3, {900, 900});
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(input.TouchCount(), 3);  // the three-finger gesture reads this
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_EQ(input.MousePosition(), (Vector2{10, 10}));

    input.InjectTouchMove(2, {520, 500});
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(input.MousePosition(), (Vector2{10, 10})) << "a second finger does not move the mouse";
    // Index 1 is finger 2: the touches are listed in the order they went down.
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Moved);

    // A quick tap of a second finger shows on two frames too.
    input.InjectTouchDown(5, {700, 700});
    input.InjectTouchUp(5, {700, 700});
    engine.Frame(1.0f / 60.0f);
    // The new finger is added behind the three that are still down, hence index 3 below.
    ASSERT_EQ(input.TouchCount(), 4);
    EXPECT_EQ(input.GetTouch(3).phase, TouchPhase::Began);
    EXPECT_FALSE(input.GetMouseButtonDown(0));
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(input.GetTouch(3).phase, TouchPhase::Ended);
    // The first finger keeps holding the button while the tap comes and goes.
    EXPECT_TRUE(input.GetMouseButton(0));

    input.InjectTouchUp(1, {10, 10});
    engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(input.GetMouseButtonUp(0)) << "lifting the first finger releases the button";
    // The lifted finger is still listed, as Ended, for this frame. Finger 5 is gone by now, which
    // leaves 1, 2 and 3.
    EXPECT_EQ(input.TouchCount(), 3);

    engine.Frame(1.0f / 60.0f);
    ASSERT_EQ(input.TouchCount(), 2);
    // Indices shift when a touch leaves the list, so code that follows one finger must go by
    // fingerId and not by index.
    EXPECT_EQ(input.GetTouch(0).fingerId, 2);
    EXPECT_FALSE(input.GetMouseButton(0)) << "the remaining fingers do not take the button over";

    input.InjectTouchUp(2, {520, 500});
    input.InjectTouchUp(3, {900, 900});
    // The first frame reports the two touches as Ended and the second empties the list, so finger
    // 4 goes down with no other touch present.
    engine.Frame(1.0f / 60.0f);
    engine.Frame(1.0f / 60.0f);
    input.InjectTouchDown(4, {1, 2});
    engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(input.GetMouseButtonDown(0)) << "a new first finger after all are lifted";
}

TEST(Input, CanceledTouchReleasesTheButton) {
    engine::Engine engine;
    Input& input = engine.Input();
    input.InjectTouchDown(1, {10, 10});
    engine.Frame(1.0f / 60.0f);
    // For the button a cancel acts like a lift, but the touch ends as Canceled instead of Ended,
    // so a gesture can tell the two apart. It shows for one frame and is then gone.
    input.CancelAll();
    engine.Frame(1.0f / 60.0f);
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(input.TouchCount(), 0);
}

TEST(Input, StrayEventsAreHarmless) {
    engine::Engine engine;
    Input& input = engine.Input();
    input.InjectTouchMove(9, {1, 1});  // never went down
    input.InjectTouchUp(9, {1, 1});
    input.InjectMouseButton(false);  // already up
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(input.TouchCount(), 0);
    EXPECT_FALSE(input.GetMouseButtonUp(0));
    // Ignored events must leave the queue as well; one kept waiting could show up in a later
    // frame.
    EXPECT_EQ(input.PendingEventCount(), 0u);
    EXPECT_EQ(input.GetTouch(3).fingerId, 0) << "out of range reads a default touch";
}

TEST(Input, TopLeftPositionsFlipAgainstTheScreenHeight) {
    // Needs no engine, because the conversion depends on the screen size alone.
    Input input;
    input.SetScreenSize({720, 1280});
    // y becomes the height minus y, here 1280 - 20 = 1260, so the result counts up from the bottom
    // edge. x is unchanged.
    EXPECT_EQ(input.FromTopLeft({100, 20}), (Vector2{100, 1260}));
    EXPECT_EQ(input.FromTopLeft({0, 1280}), (Vector2{0, 0}));
}

}  // namespace
