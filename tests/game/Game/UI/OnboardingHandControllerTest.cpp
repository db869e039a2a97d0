#include <gtest/gtest.h>

#include "Game/Managers/EventManager.h"
#include "Game/UI/OnboardingHandController.h"
#include "Locator.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/render/Camera.h"
#include "support/EngineFixture.h"

namespace sandforge::test {
namespace {

using ::Game::Managers::EventManager;
using Game::UI::OnboardingHandController;

// A camera looking along +Z at a building and a screen canvas with a button and the hand.
class OnboardingHandControllerTest : public EngineFixture {
protected:
    OnboardingHandControllerTest() { SingletonBehaviour<Locator>::ResetForTests(); }
    ~OnboardingHandControllerTest() override { SingletonBehaviour<Locator>::ResetForTests(); }

    void SetUp() override {
        std::string error;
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

    static OnboardingHandController& Controller() { return *engine::FindFirstObjectOfType<OnboardingHandController>(true); }
    static engine::Transform& Object(const char* path) { return engine::FindObject(path, true)->GetTransform(); }
    static engine::Camera& TheCamera() { return *engine::FindFirstObjectOfType<engine::Camera>(); }
    static engine::Vector3 HandPosition() { return Object("Canvas/Pointer").Position(); }
};

TEST_F(OnboardingHandControllerTest, AWorldTargetStaysUnderTheHandEveryFrameWhileTheCameraPans) {
    EXPECT_FALSE(Controller().IsShown()) << "hidden until asked";
    EventManager::InvokeOnOnboardingHandRequest(&Object("Building"), false, engine::Vector3(0.0f));
    EXPECT_TRUE(Controller().IsShown());
    engine::Vector3 previous = HandPosition();
    for (int frame = 0; frame < 30; ++frame) {
        Object("Camera").SetPosition(engine::Vector3(-0.2f * static_cast<float>(frame), 0.1f * static_cast<float>(frame), -20.0f));
        Step();
        const engine::Vector3 screen = TheCamera().WorldToScreenPoint(Object("Building").Position());
        ASSERT_NEAR(HandPosition().x, screen.x, 0.01f) << "frame " << frame;
        ASSERT_NEAR(HandPosition().y, screen.y, 0.01f) << "frame " << frame;
        EXPECT_FLOAT_EQ(HandPosition().z, 0.0f);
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
    EXPECT_FLOAT_EQ(HandPosition().x, button.x - 100.0f);
    EXPECT_FLOAT_EQ(HandPosition().y, button.y);
}

TEST_F(OnboardingHandControllerTest, ADisposeHidesTheHandAndANewRequestShowsItAtTheNewTarget) {
    EventManager::InvokeOnOnboardingHandRequest(&Object("Building"), false, engine::Vector3(0.0f));
    Step();
    EventManager::InvokeOnOnboardingHandDisposeRequest();
    EXPECT_FALSE(Controller().IsShown());
    EXPECT_EQ(Controller().Target(), &Object("Building")) << "the target is kept";
    EventManager::InvokeOnOnboardingHandRequest(&Object("Canvas/Button"), true, engine::Vector3(0.0f));
    Step();
    EXPECT_TRUE(Controller().IsShown());
    EXPECT_FLOAT_EQ(HandPosition().x, Object("Canvas/Button").Position().x);
}

TEST_F(OnboardingHandControllerTest, ADestroyedTargetLeavesTheHandWhereItWasAndShown) {
    engine::GameObject* copy = engine::Instantiate(*engine::FindObject("Building", true), nullptr, false);
    EventManager::InvokeOnOnboardingHandRequest(&copy->GetTransform(), false, engine::Vector3(0.0f));
    Step();
    const engine::Vector3 last = HandPosition();
    engine::Destroy(copy);
    Step();
    Object("Camera").SetPosition(engine::Vector3(5.0f, 5.0f, -20.0f));
    Step();
    EXPECT_EQ(HandPosition(), last);
    EXPECT_TRUE(Controller().IsShown());
}

TEST_F(OnboardingHandControllerTest, AnInactiveHandHearsNoRequests) {
    engine::FindObject("Canvas/Pointer", true)->SetActive(false);
    EventManager::InvokeOnOnboardingHandRequest(&Object("Building"), false, engine::Vector3(0.0f));
    EXPECT_EQ(Controller().Target(), nullptr);
    EXPECT_EQ(EventManager::OnOnboardingHandRequest.Count(), 0);
}

}  // namespace
}  // namespace sandforge::test
