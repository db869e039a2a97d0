/*
 * Drives the camera controller with simulated touches, camera events and direct calls in a small
 * JSON scene, then checks where the camera stands and how far it is zoomed. The fixture loads the
 * scene, keeps pointers to the camera's object and components, and offers helpers that inject
 * input and advance frames of a chosen length. Pan distance and glide progress both depend on
 * frame time, so the expected numbers hold only for the frame lengths the tests pass. The event
 * manager is static and shared between tests, which is why it is reset before and after each one.
 */
#include "Game/CameraController.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Game/Managers/EventManager.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/services/DebugOptions.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"
#include "support/EngineFixture.h"

namespace {

using Game::Managers::EventManager;
using engine::Vector2;
using engine::Vector3;

// A tilted rig with the camera at local (0, 0, -20); limits x in [-5, 5], y in [-4, 4].
const char* kScene = R"({"objects": [
  {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
  {"name": "CameraRig", "transform": {"position": [0, 10, 0], "rotation": [50, 0, 0]}, "children": [
    {"name": "Main Camera", "transform": {"position": [0, 0, -20]},
     "components": [{"type": "Camera", "fields": {"_orthographicSize": 8}},
                    {"type": "CameraController", "fields": {
                       "_swipeSpeed": 2, "minX": -5, "maxX": 5, "_minY": -4, "_maxY": 4, "_uiLayerMask": 32,
                       "_orthographicSize": 5, "_transformDuration": 0.4, "_orthosizeDuration": 0.4,
                       "_transformOriginalDuration": 0.3, "_orthoOriginalDuration": 0.3,
                       "_sandWormFocusDuration": 0.5}}]}]},
  {"name": "TentFocus", "transform": {"position": [3, 0, 6]}},
  {"name": "BaseFocus", "transform": {"position": [-4, 0, 2]}},
  {"name": "Sandworm", "transform": {"position": [0, 0, 30]}},
  {"name": "Hud", "rect": {}, "components": [{"type": "Canvas"}], "children": [
    {"name": "HudButton", "rect": {"sizeDelta": [400, 400]}, "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "WorldLabel", "layer": "Default", "rect": {"anchoredPosition": [0, -700], "sizeDelta": [400, 200]},
     "components": [{"type": "Image"}, {"type": "Button"}]}]}
]})";

// Compares axis by axis, so a failure names the coordinate that is off. The tolerance applies to
// each axis alone, not to the distance between the points.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CameraControllerTest : public sandforge::test::EngineFixture {
protected:
    // The reset comes before the load, so that subscriptions made by the new scene's components
    // are not wiped. The closing Step lets the scene run before a test body moves the camera or
    // raises an event.
    void SetUp() override {
        EventManager::ResetAll();
        std::string error;
        ASSERT_NE(LoadSceneText(kScene, &error), nullptr) << error;
        cameraObject = engine::FindObject("CameraRig/Main Camera");
        controller = cameraObject->GetComponent<CameraController>();
        camera = cameraObject->GetComponent<engine::Camera>();
        Step();
    }
    void TearDown() override { EventManager::ResetAll(); }

    engine::Input& Input() { return _engine.Input(); }
    engine::Transform& CameraTransform() { return cameraObject->GetTransform(); }
    // Position inside the tilted rig. Panning and its limits are stated on these local axes, while
    // the world position also contains the rig's 50 degree tilt and its height of 10.
    Vector3 Local() { return CameraTransform().LocalPosition(); }
    // The name must exist in kScene, because the found object is dereferenced at once.
    engine::Transform* Marker(const char* name) { return &engine::FindObject(name)->GetTransform(); }
    void Frame(float seconds = 1.0f / 60.0f) { _engine.Frame(seconds); }
    void Frames(int count, float seconds = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) Frame(seconds);
    }

    // Finger down at `from`, then one frame per point of `path`.
    void Swipe(Vector2 from, std::initializer_list<Vector2> path, float frameSeconds = 0.02f) {
        // The press gets a frame of its own before the first move, so each following frame carries
        // exactly one step of the path.
        Input().InjectTouchDown(0, from);
        Frame(frameSeconds);
        for (const Vector2& p : path) {
            Input().InjectTouchMove(0, p);
            Frame(frameSeconds);
        }
        // Lifting the finger at the last point adds no movement of its own. With an empty path it
        // lifts where it went down.
        Input().InjectTouchUp(0, path.size() ? *(path.end() - 1) : from);
        Frame(frameSeconds);
    }

    // These pointers are borrowed from the scene, which owns the objects. The scroll speed test
    // destroys the camera object and uses none of them afterwards.
    engine::GameObject* cameraObject = nullptr;
    CameraController* controller = nullptr;
    engine::Camera* camera = nullptr;
};

// The expected shift is minus the finger step times frame time times gain. For the diagonal case,
// x is 10 * 0.02 * 5 = 1 and y is 20 * 0.02 * 5 = 2, both positive because the finger moves left
// and down.
TEST_F(CameraControllerTest, OneFingerSwipeMovesTheViewAgainstTheFinger) {
    struct Case {
        const char* name;
        float swipeSpeed;
        Vector2 step;       // finger movement in one frame of 0.02 s (screen y points up)
        Vector3 expected;   // local position after it
    };
    const Case cases[] = {
        {"10 px right at gain 2", 2.0f, {10, 0}, {-0.4f, 0, -20}},
        {"10 px up at gain 2", 2.0f, {0, 10}, {0, -0.4f, -20}},
        {"diagonal at gain 5", 5.0f, {-10, -20}, {1.0f, 2.0f, -20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs the same starting spot, since the swipe of the case before has moved the
        // camera.
        CameraTransform().SetLocalPosition({0, 0, -20});
        controller->SetSwipeSpeed(c.swipeSpeed);
        // The finger starts at x = 200, left of both HUD buttons: they are 400 wide around x = 540
        // and so begin at 340.
        Swipe({200, 1500}, {Vector2(200, 1500) + c.step});
        ExpectNear(Local(), c.expected);
    }
}

// Each limit is crossed separately while the other axes must keep their values. In the minX case
// the pan goes from -4.8 to -5.2 and is cut to -5, with y staying at 1. The last case starts at z
// = -50 to show that depth passes through unchanged.
TEST_F(CameraControllerTest, PanningIsClampedToItsLimitsOnLocalXAndYOnly) {
    struct Case {
        const char* name;
        Vector3 start;
        Vector2 step;
        Vector3 expected;
    };
    // 10 px at 0.02 s and gain 2 is 0.4 units; 75 px is 3 units.
    const Case cases[] = {
        {"past maxX by 3", {5, 0, -20}, {-75, 0}, {5, 0, -20}},
        {"past minX", {-4.8f, 1, -20}, {10, 0}, {-5, 1, -20}},
        {"past maxY", {0, 3.9f, -20}, {0, -10}, {0, 4, -20}},
        {"past minY", {2, -4, -20}, {0, 75}, {2, -4, -20}},
        {"z is never clamped", {0, 0, -50}, {10, 0}, {-0.4f, 0, -50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraTransform().SetLocalPosition(c.start);
        Swipe({200, 1500}, {Vector2(200, 1500) + c.step});
        ExpectNear(Local(), c.expected);
    }
}

// Each gesture would visibly move the camera if it counted as a pan. The cases share one fixture,
// so a gesture must release its press and undo any state it sets before the next one runs.
TEST_F(CameraControllerTest, WhatDoesNotPan) {
    struct Case {
        const char* name;
        std::function<void()> gesture;
    };
    const Vector2 at{200, 1500};
    const Case cases[] = {
        {"a mouse drag (movement is measured from touches only)",
         [&] {
             // The pointer is placed before the button goes down, so the drag starts at the chosen
             // point. Its 100 px across would pan x from 1 to -3 at gain 2, well inside the
             // limits, so clamping cannot hide a movement.
             Input().InjectMouseMove(at);
             Input().InjectMouseButton(true);
             Frame(0.02f);
             for (int i = 1; i <= 5; ++i) {
                 Input().InjectMouseMove(at + Vector2(20.0f * i, 10.0f * i));
                 Frame(0.02f);
             }
             Input().InjectMouseButton(false);
             Frame(0.02f);
         }},
        {"a stationary finger", [&] {
             Input().InjectTouchDown(0, at);
             Frames(5, 0.02f);
             Input().InjectTouchUp(0, at);
             Frame(0.02f);
         }},
        {"a swipe while focused on a building",
         [&] {
             // The flag is set directly instead of through a focus event, so no glide runs that
             // could move the camera by itself. It is cleared again for the next case.
             controller->SetIsFocusedOnSomething(true);
             Swipe(at, {at + Vector2(40, 0), at + Vector2(80, 0)});
             controller->SetIsFocusedOnSomething(false);
         }},
        // The press lands on a button of the "UI" layer at the centre, which selects it.
        {"a swipe that starts on a UI button", [&] { Swipe({540, 960}, {{580, 960}, {620, 960}}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The point (1, 1) lies away from all four limits, so a pan in either direction would
        // show.
        CameraTransform().SetLocalPosition({1, 1, -20});
        c.gesture();
        ExpectNear(Local(), {1, 1, -20});
    }
    // A selected button off the blocking layers does not block.
    CameraTransform().SetLocalPosition({1, 1, -20});
    // This press lands on WorldLabel, centred 700 below the middle at y = 260 and placed on the
    // Default layer. The 10 px step then pans by the usual 0.4, from 1 to 0.6.
    Swipe({540, 260}, {{550, 260}});
    // Proves that the press did select a button. Without it, a press that missed the label would
    // pan as well and the check below would say nothing about layers.
    ASSERT_NE(engine::EventSystem::Current()->CurrentSelectedGameObject(), nullptr);
    ExpectNear(Local(), {0.6f, 1, -20});
}

TEST_F(CameraControllerTest, FocusGlidesAndZoomsInAndASecondFocusIsIgnored) {
    // Taken in world space, because the focus target is a world position outside the rig.
    const Vector3 start = CameraTransform().Position();
    EventManager::InvokeOnCameraFocus(Marker("TentFocus"));
    EXPECT_TRUE(controller->IsFocusedOnSomething());
    EventManager::InvokeOnCameraFocus(Marker("BaseFocus"));  // while focused: ignored
    Frames(12);                                               // 0.2 s: half way
    EXPECT_GT(camera->OrthographicSize(), 5.0f);
    EXPECT_LT(camera->OrthographicSize(), 8.0f);
    // Together with the first 12 frames this makes 26, or 0.43 s, just past the 0.4 s of the glide
    // and the zoom.
    Frames(14);  // past 0.4 s
    ExpectNear(CameraTransform().Position(), Marker("TentFocus")->Position());
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 5.0f);

    EventManager::InvokeOnCameraDeFocus();
    EXPECT_FALSE(controller->IsFocusedOnSomething());
    // The popup tracker returns twice; the second restarts the same glide and ends in the same place.
    Frame();
    EventManager::InvokeOnCameraDeFocus();
    // Counted from the second call, 20 frames are 0.33 s, enough for a return of 0.3 s that began
    // anew.
    Frames(20);
    ExpectNear(CameraTransform().Position(), start);
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 8.0f);
}

TEST_F(CameraControllerTest, ReturnStopsARunningZoomButNotTheMove) {
    // A long zoom in, interrupted at once by a short return: the return's zoom wins.
    EventManager::InvokeOnCameraFocus(Marker("TentFocus"));
    Frame();
    EventManager::InvokeOnCameraDeFocus();
    // Forty frames are 0.67 s, longer than the 0.4 s zoom in and the 0.3 s return. A zoom in left
    // running would have finished last and ended at 5.
    Frames(40);
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 8.0f);
    // The move onto the marker was not stopped, only outrun: the newer glide back prevails.
    ExpectNear(CameraTransform().Position(), engine::FindObject("CameraRig")->GetTransform().TransformPoint({0, 0, -20}));
}

TEST_F(CameraControllerTest, SwipingWorksAtOnceAfterTheReturnWhileStillGlidingBack) {
    EventManager::InvokeOnCameraFocus(Marker("TentFocus"));
    // Half a second lets the focus glide finish, so the single frame after the return call is the
    // only part of the glide back that has run before the finger goes down.
    Frames(30);
    EventManager::InvokeOnCameraDeFocus();
    Frame();
    const Vector3 gliding = Local();
    Input().InjectTouchDown(0, {200, 1500});
    Frame(0.02f);
    Input().InjectTouchMove(0, {210, 1500});
    Frame(0.02f);
    // The pan step moved x by -0.4 from wherever the glide had put it; the glide goes on.
    EXPECT_NE(Local().x, gliding.x);
    Input().InjectTouchUp(0, {210, 1500});
    Frame();
}

// This return differs from the camera defocus event in two ways checked here: it takes 0.5 s
// instead of 0.3 s, and it leaves the zoom where it was interrupted instead of restoring 8.
TEST_F(CameraControllerTest, OnBoardingReturnGlidesBackInHalfASecondAndKeepsTheZoom) {
    const Vector3 start = CameraTransform().Position();
    EventManager::InvokeOnCameraFocus(Marker("TentFocus"));
    Frames(12);  // the zoom is half way
    controller->OnBoardingReturnBackToNormal();
    EXPECT_FALSE(controller->IsFocusedOnSomething());
    const float zoomAtReturn = camera->OrthographicSize();
    // The two counts bracket the duration: after 27 frames the camera must still be on its way,
    // and after 31 frames, or 0.52 s, it must have arrived.
    Frames(27);  // 0.45 s
    EXPECT_GT(glm::distance(CameraTransform().Position(), start), 1e-3f);
    Frames(4);  // past 0.5 s
    ExpectNear(CameraTransform().Position(), start);
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), zoomAtReturn) << "the zoom was stopped and kept";
}

// Awaits the sandworm glide as the sandworm sequence and the tutorial do, beside a plain 0.3 s
// wait started in the same frame.
class GlideCaller : public engine::Component {
public:
    // The frame number is stored only once the awaited glide routine lets its caller go on, so it
    // marks the moment of resumption and not the end of the camera's movement.
    engine::Routine Run(CameraController* controller, engine::Transform* target) {
        co_await controller->FocusSandWorm(target, 0.85f);
        resumedFrame = engine::Time::FrameCount();
    }
    engine::Routine Reference() {
        co_await engine::WaitForSeconds(0.3f);
        referenceFrame = engine::Time::FrameCount();
    }
    // The value -1 means not resumed yet; the waiting loop in the test relies on it.
    long long resumedFrame = -1;
    long long referenceFrame = -1;
};

// Checks the timing other routines depend on: the caller resumes one frame after a plain 0.3 s
// wait, before the camera arrives. Both passes must behave alike, so being focused neither blocks
// this glide nor is changed by it.
TEST_F(CameraControllerTest, FocusSandWormResumesItsCallerAfterTheWaitAndOneFrame) {
    for (const bool focused : {false, true}) {
        SCOPED_TRACE(focused ? "while focused on a building" : "while free");
        CameraTransform().SetLocalPosition({0, 0, -20});
        // Starting at 5 makes the zoom visible, since the camera has to end at the 8 authored in
        // the scene.
        camera->SetOrthographicSize(5.0f);
        controller->SetIsFocusedOnSomething(focused);
        auto* caller = engine::GameObject::Create("Sequence")->AddComponent<GlideCaller>();
        engine::Transform* sandworm = Marker("Sandworm");
        const long long startFrame = engine::Time::FrameCount();
        // Both routines start between the same two frames, so their frame numbers can be compared
        // directly.
        caller->StartRoutine(caller->Run(controller, sandworm));
        caller->StartRoutine(caller->Reference());

        while (caller->resumedFrame < 0 && engine::Time::FrameCount() < startFrame + 100) Frame();
        // At 1/60 s a wait of 0.3 s takes 18 frames. The loop above gives up after 100 frames, so
        // a routine that never resumes fails the test instead of hanging it.
        ASSERT_GE(caller->referenceFrame, startFrame + 18);
        EXPECT_EQ(caller->resumedFrame, caller->referenceFrame + 1);
        // The glide is still under way when the caller goes on.
        const float remaining = glm::distance(CameraTransform().Position(), sandworm->Position());
        EXPECT_GT(remaining, 1.0f);
        Frames(60);
        ExpectNear(CameraTransform().Position(), sandworm->Position());
        EXPECT_FLOAT_EQ(camera->OrthographicSize(), 8.0f) << "zoomed back to the starting size";
        EXPECT_EQ(controller->IsFocusedOnSomething(), focused);
        engine::Destroy(&caller->GetGameObject());
    }
    // The remembered position is untouched: a return goes back to the start of the level.
    EventManager::InvokeOnCameraDeFocus();
    // The return takes 0.3 s and 30 frames are 0.5 s, so the glide has ended when the position is
    // read.
    Frames(30);
    ExpectNear(Local(), {0, 0, -20});
}

TEST_F(CameraControllerTest, ScrollSpeedDebugOptionReadsAndWritesTheGainUntilDestroyed) {
    engine::DebugOptions& debug = _engine.Debug();
    EXPECT_EQ(debug.GetFloat("Default", "Scroll Speed"), std::optional<float>(2.0f));
    ASSERT_TRUE(debug.SetFloat("Default", "Scroll Speed", 4.0f));
    EXPECT_FLOAT_EQ(controller->SwipeSpeed(), 4.0f);
    // The gain written through the debug option must reach the pan itself: 10 * 0.02 * 4 = 0.8.
    Swipe({200, 1500}, {{210, 1500}});
    ExpectNear(Local(), {-0.8f, 0, -20});
    controller->SetSwipeSpeed(3.0f);
    EXPECT_EQ(debug.GetFloat("Default", "Scroll Speed"), std::optional<float>(3.0f));

    engine::Destroy(cameraObject);
    // The option is looked up after a frame has passed, so the test does not demand that it
    // disappears within the Destroy call.
    Frame();
    EXPECT_EQ(debug.GetFloat("Default", "Scroll Speed"), std::nullopt);
}

}  // namespace
