/*
 * Checks the onboarding hand: requests sent through EventManager give the controller a target, a
 * flag telling UI targets from world ones and an offset, and the frames that follow put the
 * Pointer object over that target. Two fixtures load small scenes from JSON text. The first, with
 * a camera and a building, covers following, offsets, hiding, a destroyed target and an inactive
 * controller. The second, on a phone-sized screen, covers mirroring, which turns the hand so that
 * it stays inside the screen. A request has to come before the Step whose resulting position is
 * measured.
 */
#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "Game/Managers/EventManager.h"
#include "Game/UI/OnboardingHandController.h"
#include "Locator.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace sandforge::test {
namespace {

using ::Game::Managers::EventManager;
using Game::UI::OnboardingHandController;

// A camera looking along +Z at a building and a screen canvas with a button and the hand.
class OnboardingHandControllerTest : public EngineFixture {
protected:
    // Clearing the singleton on both sides of a test keeps a Locator from one scene from being
    // found by the next.
    OnboardingHandControllerTest() { SingletonBehaviour<Locator>::ResetForTests(); }
    ~OnboardingHandControllerTest() override { SingletonBehaviour<Locator>::ResetForTests(); }

    void SetUp() override {
        std::string error;
        // The ref values point at ids in the same text: the Locator gets the camera and the
        // controller gets its hand child. A failed load is fatal, and GoogleTest then skips the
        // test body, so the helpers below can count on these objects.
        ASSERT_NE(LoadSceneText(R"({"objects": [
            {"name": "Locator", "components": [{"type": "Locator", "fields": {"Camera": {"ref": "camera"}}}]},
            {"name": "Camera", "id": "camera", "transform": {"position": [0, 0, -20]},
             "components": [{"type": "Camera", "fields": {"_orthographicSize": 10}}]},
            {"name": "Building", "transform": {"position": [3, 2, 0]}},
            {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
                {"name": "Button", "rect": {"anchoredPosition": [200, -300], "sizeDelta": [190, 140]}, "components": [{"type": "Image"}]},
                {"name": "Pointer", "rect": {"sizeDelta": [0, 0]},
                 "components": [{"type": "Game.UI.OnboardingHandController", "fields": {"_hand": {"ref": "hand"}}}],
                 "children": [{"name": "Hand", "id": "hand", "rect": {}}]}]}]})",
                                &error),
                  nullptr)
            << error;
        Step();
    }

    // Passing true includes inactive objects; AnInactiveHandHearsNoRequests needs that, as it asks
    // for the controller after switching Pointer off.
    static OnboardingHandController& Controller() { return *engine::FindFirstObjectOfType<OnboardingHandController>(true); }
    // The path must name an object of the loaded scene, because the result is dereferenced
    // directly.
    static engine::Transform& Object(const char* path) { return engine::FindObject(path, true)->GetTransform(); }
    static engine::Camera& TheCamera() { return *engine::FindFirstObjectOfType<engine::Camera>(); }
    // The controller moves its own object, so Pointer is measured and not the Hand child, in the
    // same screen pixels that WorldToScreenPoint gives.
    static engine::Vector3 HandPosition() { return Object("Canvas/Pointer").Position(); }
};

TEST_F(OnboardingHandControllerTest, AWorldTargetStaysUnderTheHandEveryFrameWhileTheCameraPans) {
    EXPECT_FALSE(Controller().IsShown()) << "hidden until asked";
    EventManager::InvokeOnOnboardingHandRequest(&Object("Building"), false, engine::Vector3(0.0f));
    // The hand shows inside the event call itself: no frame has run since the request.
    EXPECT_TRUE(Controller().IsShown());
    engine::Vector3 previous = HandPosition();
    for (int frame = 0; frame < 30; ++frame) {
        // The camera moves before the frame runs, by 0.2 units across and 0.1 up each time, so a
        // hand using the view of the frame before would miss the tolerance below.
        Object("Camera").SetPosition(engine::Vector3(-0.2f * static_cast<float>(frame), 0.1f * static_cast<float>(frame), -20.0f));
        Step();
        const engine::Vector3 screen = TheCamera().WorldToScreenPoint(Object("Building").Position());
        ASSERT_NEAR(HandPosition().x, screen.x, 0.01f) << "frame " << frame;
        ASSERT_NEAR(HandPosition().y, screen.y, 0.01f) << "frame " << frame;
        // The hand stays at z 0 although the building lies 20 units in front of the camera.
        EXPECT_FLOAT_EQ(HandPosition().z, 0.0f);
        // Frame 0 puts the camera where it already stood, so there is no movement to see at the
        // very start.
        if (frame > 1) {
            EXPECT_NE(HandPosition().x, previous.x) << "the hand moves with the view";
        }
        previous = HandPosition();
    }
}

TEST_F(OnboardingHandControllerTest, AUITargetPutsTheHandAtTheButtonPlusTheOffset) {
    Step();
    const engine::Vector3 button = Object("Canvas/Button").Position();
    EventManager::InvokeOnOnboardingHandRequest(&Object("Canvas/Button"), true, engine::Vector3(-100.0f, 0.0f, 0.0f));
    Step();
    // The offset is added to the button's position unscaled: 100 pixels to the left, with y
    // untouched.
    EXPECT_FLOAT_EQ(HandPosition().x, button.x - 100.0f);
    EXPECT_FLOAT_EQ(HandPosition().y, button.y);
}

TEST_F(OnboardingHandControllerTest, ADisposeHidesTheHandAndANewRequestShowsItAtTheNewTarget) {
    EventManager::InvokeOnOnboardingHandRequest(&Object("Building"), false, engine::Vector3(0.0f));
    Step();
    EventManager::InvokeOnOnboardingHandDisposeRequest();
    // Hiding is immediate too, without a Step in between.
    EXPECT_FALSE(Controller().IsShown());
    EXPECT_EQ(Controller().Target(), &Object("Building")) << "the target is kept";
    // The target changes from a world object to a UI one, so the controller must also switch how
    // it finds the screen position.
    EventManager::InvokeOnOnboardingHandRequest(&Object("Canvas/Button"), true, engine::Vector3(0.0f));
    Step();
    EXPECT_TRUE(Controller().IsShown());
    EXPECT_FLOAT_EQ(HandPosition().x, Object("Canvas/Button").Position().x);
}

TEST_F(OnboardingHandControllerTest, ADestroyedTargetLeavesTheHandWhereItWasAndShown) {
    // A copy is the target, so the scene's own Building survives and only the target goes away.
    engine::GameObject* copy = engine::Instantiate(*engine::FindObject("Building", true), nullptr, false);
    EventManager::InvokeOnOnboardingHandRequest(&copy->GetTransform(), false, engine::Vector3(0.0f));
    Step();
    const engine::Vector3 last = HandPosition();
    engine::Destroy(copy);
    Step();
    // The view shifts only after the target is gone: a hand still projecting the old world
    // position would move and no longer equal last.
    Object("Camera").SetPosition(engine::Vector3(5.0f, 5.0f, -20.0f));
    Step();
    EXPECT_EQ(HandPosition(), last);
    EXPECT_TRUE(Controller().IsShown());
}

TEST_F(OnboardingHandControllerTest, AnInactiveHandHearsNoRequests) {
    // Deactivating the object must drop the controller's subscription, which is why the listener
    // count ends at zero and the target is still null.
    engine::FindObject("Canvas/Pointer", true)->SetActive(false);
    EventManager::InvokeOnOnboardingHandRequest(&Object("Building"), false, engine::Vector3(0.0f));
    EXPECT_EQ(Controller().Target(), nullptr);
    EXPECT_EQ(EventManager::OnOnboardingHandRequest.Count(), 0);
}

// The hand as the game shapes it, in small: the tap ring on the fingertip, the glove (finger,
// palm, cuff) below it and bobbing, on a 540x960 phone screen (half the reference layout).
class OnboardingHandFitTest : public EngineFixture {
protected:
    OnboardingHandFitTest() { SingletonBehaviour<Locator>::ResetForTests(); }
    ~OnboardingHandFitTest() override { SingletonBehaviour<Locator>::ResetForTests(); }

    void SetUp() override {
        // The screen size is set before the scene loads, so the canvas is scaled for it from its
        // first frame.
        engine::Engine::Current().Input().SetScreenSize({kW, kH});
        std::string error;
        // Sizes are in reference units and halve on screen. The finger, 128 tall and centred at
        // -64, has its top edge at the hand's origin, the fingertip. The cuff ends 240 + 23 = 263
        // units below it, about 132 pixels, and reaches 34 + 76 = 110 units to the right, 55
        // pixels.
        ASSERT_NE(LoadSceneText(R"({"objects": [
            {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas", "fields": {"_referenceResolution": [1080, 1920]}}], "children": [
                {"name": "Target", "rect": {"sizeDelta": [10, 10]}},
                {"name": "Pointer", "rect": {"sizeDelta": [0, 0]},
                 "components": [{"type": "Game.UI.OnboardingHandController", "fields": {"_hand": {"ref": "hand"}, "_bobbing": {"ref": "glove"}, "_bobDistance": 26}}],
                 "children": [{"name": "Hand", "id": "hand", "rect": {"sizeDelta": [0, 0]}, "children": [
                     {"name": "TapRing", "rect": {"sizeDelta": [120, 120]}, "components": [{"type": "Image"}]},
                     {"name": "Glove", "id": "glove", "rect": {"sizeDelta": [0, 0]}, "children": [
                         {"name": "Finger", "rect": {"anchoredPosition": [0, -64], "sizeDelta": [48, 128]}, "components": [{"type": "Image"}]},
                         {"name": "Palm", "rect": {"anchoredPosition": [34, -168], "sizeDelta": [140, 112]}, "components": [{"type": "Image"}]},
                         {"name": "Cuff", "rect": {"anchoredPosition": [34, -240], "sizeDelta": [152, 46]}, "components": [{"type": "Image"}]}]}]}]}]}]})",
                                &error),
                  nullptr)
            << error;
        Step();
    }

    static engine::Transform& Object(const char* path) { return engine::FindObject(path, true)->GetTransform(); }
    static engine::Rectangle DrawnRect(const char* path) {
        return engine::Canvas::ScreenRect(*engine::FindObject(path, true)->GetComponent<engine::RectTransform>());
    }

    static constexpr float kW = 540.0f;
    static constexpr float kH = 960.0f;
};

TEST_F(OnboardingHandFitTest, TheHandLiesWholeOnScreenWithItsFingertipOnTheTarget) {
    // Each mirror follows from the room left. The target at y -800 is 80 pixels above the bottom,
    // too little for the 132 of the glove, so y flips. At x 470 only 35 pixels remain to the right
    // of it, less than 55, so x flips. At x -470 the 35 pixels on the left hold the ring's 30.
    const struct {
        const char* name;
        engine::Vector2 target;  // reference units from the screen's centre, y up
        engine::Vector2 mirror;
    } cases[] = {
        {"high", {0, 700}, {1, 1}},
        {"in the middle", {0, 0}, {1, 1}},
        {"near the bottom edge (a panel's BUY button)", {0, -800}, {1, -1}},
        {"near the right edge", {470, 0}, {-1, 1}},
        {"near the left edge", {-470, 0}, {1, 1}},
        {"in the bottom-right corner", {470, -820}, {-1, -1}},
    };
    auto* target = engine::FindObject("Canvas/Target", true)->GetComponent<engine::RectTransform>();
    auto& controller = *engine::FindFirstObjectOfType<OnboardingHandController>(true);
    // One controller serves all cases in turn, so a mirror from one target must be undone for the
    // next, as from the right edge to the left.
    for (const auto& c : cases) {
        target->SetAnchoredPosition(c.target);
        EventManager::InvokeOnOnboardingHandRequest(target, true, engine::Vector3(0.0f));
        for (int frame = 1; frame <= 30; ++frame) {  // through a whole tap of the bob
            Step();
            const std::string where = fmt::format("{} at frame {}", c.name, frame);
            const engine::Vector3 tip = target->Position();
            ASSERT_NEAR(Object("Canvas/Pointer").Position().x, tip.x, 0.01f) << where;
            ASSERT_NEAR(Object("Canvas/Pointer").Position().y, tip.y, 0.01f) << where;
            ASSERT_EQ(controller.Mirror(), c.mirror) << where;
            for (const char* part : {"Canvas/Pointer/Hand/TapRing", "Canvas/Pointer/Hand/Glove/Finger", "Canvas/Pointer/Hand/Glove/Palm",
                                     "Canvas/Pointer/Hand/Glove/Cuff"}) {
                const engine::Rectangle r = DrawnRect(part);
                EXPECT_GE(r.x, -0.01f) << where << " " << part;
                EXPECT_LE(r.x + r.width, kW + 0.01f) << where << " " << part;
                EXPECT_GE(r.y, -0.01f) << where << " " << part;
                EXPECT_LE(r.y + r.height, kH + 0.01f) << where << " " << part;
            }
            // The finger ends at the tip (drawing y runs down), no further off than the bob.
            const engine::Rectangle finger = DrawnRect("Canvas/Pointer/Hand/Glove/Finger");
            const float tipY = kH - tip.y;
            // Unmirrored, the fingertip is the finger's upper edge; flipped, the finger points
            // down and its tip is the lower edge. With the target at y 80, tipY is 880 and the
            // 64-pixel finger stands above it.
            const float fingerEnd = c.mirror.y > 0 ? finger.y : finger.y + finger.height;
            EXPECT_LE(finger.x, tip.x) << where;
            EXPECT_GE(finger.x + finger.width, tip.x) << where;
            // The bob distance of 26 reference units is 13 pixels at this scale.
            EXPECT_NEAR(fingerEnd, tipY, 13.0f + 0.01f) << where;
            EXPECT_EQ(c.mirror.y > 0, finger.y >= tipY - 0.01f) << where << ": the hand lies below the tip unless mirrored";
        }
    }
}

}  // namespace
}  // namespace sandforge::test
