// Presses routed by the popup tracker through the real input path: UI, world tap targets,
// empty ground, and the camera's answer to the popup switch.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Game/CameraController.h"
#include "Game/Managers/EventManager.h"
#include "Game/UI/ColliderButton.h"
#include "Game/UI/Popup.h"
#include "Game/UI/UIPopupTracker.h"
#include "Locator.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/services/Haptics.h"
#include "engine/time/Time.h"
#include "engine/ui/EventHandlers.h"
#include "support/EngineFixture.h"

namespace {

using Game::Managers::EventManager;
using Game::UI::Popup;
using Game::UI::UIPopupTracker;
using engine::Vector2;
using engine::Vector3;

// Stands in for a building's tap callback: focus the camera on the building, open its popup.
class TapProbe : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<TapProbe>& type) {
        type.Field("focus", &TapProbe::focus).Method("Tap", &TapProbe::Tap);
    }
    void Tap() {
        ++taps;
        if (focusesCamera) EventManager::InvokeOnCameraFocus(focus.Get());
        if (popup) popup->Toggle(true, false, nullptr);
    }
    engine::Ref<engine::Transform> focus;
    Popup* popup = nullptr;
    int taps = 0;
    // Off where the test taps fixed screen points: a focused camera moves the world under them.
    bool focusesCamera = false;
};
SF_REGISTER_COMPONENT(TapProbe, "TapRoutingTest.TapProbe", engine::Component);

// A UI element that goes away as soon as it is pressed, as a dismissable hint does.
class HideOnPress : public engine::Component, public engine::IPointerDownHandler {
public:
    void OnPointerDown(engine::PointerEventData&) override { GetGameObject().SetActive(false); }
};
SF_REGISTER_COMPONENT(HideOnPress, "TapRoutingTest.HideOnPress", engine::Component);

// The camera looks straight down at the ground (y = 0) from 20 units up, 10 units of world
// above and below the screen's centre, so a world point (x, 0, z) is at screen pixel
// (540 + 96 x, 960 + 96 z).
const char* kScene = R"({"objects": [
  {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
  {"name": "Locator", "components": [{"type": "Locator", "fields": {"Camera": {"ref": "camera"}}}]},
  {"name": "PopupTracker", "components": [{"type": "Game.UI.UIPopupTracker"}]},
  {"name": "CameraRig", "children": [
    {"name": "Main Camera", "id": "camera", "transform": {"position": [0, 20, 0], "rotation": [90, 0, 0]},
     "components": [{"type": "Camera", "fields": {"_orthographicSize": 10}},
                    {"type": "CameraController", "fields": {"_orthographicSize": 6, "_transformDuration": 0.3,
                       "_orthosizeDuration": 0.3, "_transformOriginalDuration": 0.3, "_orthoOriginalDuration": 0.3}}]}]},
  {"name": "Tent", "id": "tent", "layer": "WorldSpaceTapLayer", "transform": {"position": [-3, 0, 0]},
   "components": [{"type": "BoxCollider", "fields": {"_size": [2, 2, 2]}},
                  {"type": "Game.UI.ColliderButton", "fields": {"_onClick": [{"target": "tent", "method": "TapRoutingTest.TapProbe.Tap"}]}},
                  {"type": "TapRoutingTest.TapProbe", "fields": {"focus": {"ref": "tentFocus"}}}],
   "children": [{"name": "Focus", "id": "tentFocus", "transform": {"position": [3.5, 20, 0]}}]},
  {"name": "Harvester", "id": "harvester", "layer": "WorldSpaceTapLayer", "transform": {"position": [3, 0, 0]},
   "components": [{"type": "BoxCollider", "fields": {"_size": [2, 2, 2]}},
                  {"type": "Game.UI.ColliderButton", "fields": {"_onClick": [{"target": "harvester", "method": "TapRoutingTest.TapProbe.Tap"}]}},
                  {"type": "TapRoutingTest.TapProbe", "fields": {"focus": {"ref": "harvesterFocus"}}}],
   "children": [{"name": "Focus", "id": "harvesterFocus", "transform": {"position": [-3.5, 20, 0]}}]},
  {"name": "Rock", "layer": "WorldSpaceTapLayer", "transform": {"position": [0, 0, 6]},
   "components": [{"type": "BoxCollider", "fields": {"_size": [2, 2, 2]}}]},
  {"name": "Dune", "transform": {"position": [0, 0, -6]},
   "components": [{"type": "BoxCollider", "fields": {"_size": [2, 2, 2]}},
                  {"type": "Game.UI.ColliderButton"}]},
  {"name": "Hud", "rect": {}, "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel", "active": false, "rect": {"anchoredPosition": [-288, 0], "sizeDelta": [100, 100]}, "components": [{"type": "Image"}]},
    {"name": "Hint", "active": false, "rect": {"anchoredPosition": [-288, 0], "sizeDelta": [100, 100]},
     "components": [{"type": "Image"}, {"type": "TapRoutingTest.HideOnPress"}]},
    {"name": "Glow", "layer": "Default", "rect": {"anchoredPosition": [0, -288], "sizeDelta": [100, 100]},
     "components": [{"type": "Image"}]}]}
]})";

// Screen pixels of ground points and of the overlays.
const Vector2 kTent{540 - 288, 960};
const Vector2 kHarvester{540 + 288, 960};
const Vector2 kRock{540, 960 + 576};
const Vector2 kDune{540, 960 - 576};  // a tap target off the tap layer, under nothing
const Vector2 kEmpty{540, 960};
const Vector2 kGlowOverEmpty{540, 960 - 288};  // Default-layer UI over empty ground

class TapRoutingTest : public sandforge::test::EngineFixture {
protected:
    void SetUp() override {
        EventManager::ResetAll();
        Locator::ResetForTests();
        std::string error;
        ASSERT_NE(LoadSceneText(kScene, &error), nullptr) << error;
        tent = engine::FindObject("Tent")->GetComponent<TapProbe>();
        harvester = engine::FindObject("Harvester")->GetComponent<TapProbe>();
        tent->popup = engine::GameObject::Create("TentPanel")->AddComponent<Popup>();
        harvester->popup = engine::GameObject::Create("HarvesterPanel")->AddComponent<Popup>();
        tracker = engine::FindFirstObjectOfType<UIPopupTracker>();
        camera = engine::FindObject("CameraRig/Main Camera");
        EventManager::OnCameraDeFocus.Subscribe(&CountDeFocus);
        deFocusCount = 0;
        Step();
        // Past the tap targets' first lock-out.
        Step(15);
        _engine.Haptics().ClearPlayed();
    }
    void TearDown() override {
        EventManager::ResetAll();
        Locator::ResetForTests();
    }

    static void CountDeFocus() { ++deFocusCount; }
    static inline int deFocusCount = 0;

    // Press in one frame, release in the next.
    void Tap(Vector2 at) {
        _engine.Input().InjectTouchDown(0, at);
        Step();
        _engine.Input().InjectTouchUp(0, at);
        Step();
    }
    [[nodiscard]] size_t Haptics() { return _engine.Haptics().Played().size(); }
    [[nodiscard]] float Scale(const TapProbe* probe) const { return probe->popup->GetTransform().LocalScale().x; }

    TapProbe* tent = nullptr;
    TapProbe* harvester = nullptr;
    UIPopupTracker* tracker = nullptr;
    engine::GameObject* camera = nullptr;
};

TEST_F(TapRoutingTest, TheFixtureProjectsAsDescribed) {
    const auto* cam = camera->GetComponent<engine::Camera>();
    const Vector3 p = cam->WorldToScreenPoint({-3, 0, 0});
    EXPECT_NEAR(p.x, kTent.x, 0.01f);
    EXPECT_NEAR(p.y, kTent.y, 0.01f);
}

TEST_F(TapRoutingTest, ATapOnATapTargetRunsItsActionWithALightHaptic) {
    Tap(kTent);
    EXPECT_EQ(tent->taps, 1);
    EXPECT_EQ(tracker->CurrentPopup(), tent->popup);
    EXPECT_EQ(_engine.Haptics().Played(), std::vector<engine::HapticPreset>{engine::HapticPreset::Light});
    EXPECT_EQ(deFocusCount, 0);
}

TEST_F(TapRoutingTest, APressOnUIOfTheUILayerNeverReachesTheWorld) {
    Tap(kTent);
    ASSERT_EQ(tracker->CurrentPopup(), tent->popup);
    engine::FindObject("Hud/Panel", true)->SetActive(true);  // now over the tent
    Step(10);
    _engine.Haptics().ClearPlayed();
    Tap(kTent);
    EXPECT_EQ(tent->taps, 1);
    EXPECT_EQ(Haptics(), 0u);
    EXPECT_EQ(tracker->CurrentPopup(), tent->popup) << "the open popup stays open";
    EXPECT_EQ(deFocusCount, 0);
}

// The UI's own hit test of the press decides: a UI element that its press hides still took
// that press, so the tap target under it is not tapped as well.
TEST_F(TapRoutingTest, APressBelongsToTheUIItTouchedEvenWhenItsHandlerHidesIt) {
    Tap(kTent);
    ASSERT_EQ(tracker->CurrentPopup(), tent->popup);
    engine::GameObject* hint = engine::FindObject("Hud/Hint", true);
    hint->SetActive(true);  // now over the tent
    Step(10);
    _engine.Haptics().ClearPlayed();
    Tap(kTent);
    EXPECT_FALSE(hint->ActiveSelf()) << "the hint took the press";
    EXPECT_EQ(tent->taps, 1);
    EXPECT_EQ(Haptics(), 0u);
    EXPECT_EQ(tracker->CurrentPopup(), tent->popup);
    EXPECT_EQ(deFocusCount, 0);
}

TEST_F(TapRoutingTest, TapTargetsAreLockedAfterTheirFirstFrameAndAfterEachTap) {
    // A building that appears now: its first 0.2 s ignore taps.
    engine::GameObject* armory = engine::GameObject::Create("Armory");
    armory->SetLayer(engine::Layers::WorldSpaceTapLayer);
    armory->GetTransform().SetPosition({0, 0, 3});
    armory->AddComponent<engine::BoxCollider>()->SetSize({2, 2, 2});
    int armoryTaps = 0;
    armory->AddComponent<Game::UI::ColliderButton>()->OnClick().AddListener([&] { ++armoryTaps; });
    const Vector2 kArmory{540, 960 + 288};

    Tap(kTent);  // a popup is open throughout
    ASSERT_EQ(tracker->CurrentPopup(), tent->popup);
    _engine.Haptics().ClearPlayed();

    struct Press {
        const char* name;
        Vector2 at;
        int framesBefore;  // frames since the previous press's release frame
        int expectedArmoryTaps;
        int expectedTentTaps;
        size_t expectedHaptics;
    };
    // The armory's first frame was the first Tap's press frame. A Tap takes two frames, so a
    // press comes framesBefore + 2 frames after the previous one; locked presses do not renew
    // the lock.
    const Press presses[] = {
        {"armory 0.05 s after it appeared", kArmory, 1, 0, 1, 0},
        {"armory at 0.23 s", kArmory, 9, 1, 1, 1},
        {"armory again 0.05 s after its accepted tap", kArmory, 1, 1, 1, 1},
        {"tent, its own lock long past", kTent, 1, 1, 2, 2},
        {"tent 0.05 s after its accepted tap", kTent, 1, 1, 2, 2},
        {"tent 0.15 s after its accepted tap", kTent, 4, 1, 3, 3},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.name);
        Step(p.framesBefore);
        Tap(p.at);
        EXPECT_EQ(armoryTaps, p.expectedArmoryTaps);
        EXPECT_EQ(tent->taps, p.expectedTentTaps);
        EXPECT_EQ(Haptics(), p.expectedHaptics);
        // Handled presses, accepted or ignored, leave the popup open.
        EXPECT_EQ(tracker->CurrentPopup(), tent->popup);
        EXPECT_EQ(deFocusCount, 0);
    }
}

TEST_F(TapRoutingTest, APressThatReachesNoTapTargetClosesThePopupWithTheBackInAnimation) {
    const struct {
        const char* name;
        Vector2 at;
    } cases[] = {
        {"empty ground", kEmpty},
        {"a collider on the tap layer without a tap target", kRock},
        {"a tap target whose collider is off the tap layer", kDune},
        {"UI of another layer over empty ground", kGlowOverEmpty},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Time::SetTimeScale(1.0f);
        Step(10);
        Tap(kTent);
        Step(10);
        ASSERT_EQ(tracker->CurrentPopup(), tent->popup);
        ASSERT_FLOAT_EQ(Scale(tent), 1.0f);
        deFocusCount = 0;
        // Frozen game: the close still plays, on the unscaled clock.
        engine::Time::SetTimeScale(0.0f);
        _engine.Input().InjectTouchDown(0, c.at);
        Step();
        EXPECT_EQ(tracker->CurrentPopup(), nullptr);
        EXPECT_EQ(deFocusCount, 2);
        float largest = Scale(tent);
        for (int frame = 0; frame < 8; ++frame) {
            Step();
            largest = std::max(largest, Scale(tent));
            EXPECT_GT(Scale(tent), 0.0f);
        }
        EXPECT_GT(largest, 1.0f) << "back-in swells before it shrinks";
        Step();  // nine frames of tween time, 0.15 s, after the press frame
        EXPECT_FLOAT_EQ(Scale(tent), 0.0f);
        _engine.Input().InjectTouchUp(0, c.at);
        Step();
        EXPECT_EQ(deFocusCount, 2);
        EXPECT_EQ(tent->taps, 1) << "only the opening tap reached the tent";
        tent->taps = 0;
    }
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(TapRoutingTest, OnlyThePressCountsAndAPressWithNothingOpenReturnsNothing) {
    _engine.Input().InjectTouchDown(0, kEmpty);
    Step();
    EXPECT_EQ(deFocusCount, 0);
    // A popup that opens while the finger stays down is not closed by the hold or the release.
    tent->popup->Toggle(true, false, nullptr);
    for (int frame = 0; frame < 10; ++frame) {
        _engine.Input().InjectTouchMove(0, kEmpty + Vector2(frame, 0));
        Step();
    }
    _engine.Input().InjectTouchUp(0, kEmpty);
    Step();
    EXPECT_EQ(tracker->CurrentPopup(), tent->popup);
    EXPECT_EQ(deFocusCount, 0);
}

TEST_F(TapRoutingTest, TappingASecondBuildingSwitchesPopupsAndReturnsTheCamera) {
    engine::Transform& cameraTransform = camera->GetTransform();
    const Vector3 start = cameraTransform.Position();
    tent->focusesCamera = harvester->focusesCamera = true;
    Tap(kTent);
    Step(30);
    const Vector3 tentFocus = engine::FindObject("Tent/Focus")->GetTransform().Position();
    EXPECT_NEAR(glm::distance(cameraTransform.Position(), tentFocus), 0.0f, 1e-3f);
    ASSERT_TRUE(camera->GetComponent<CameraController>()->IsFocusedOnSomething());

    // Focused half a unit right of the centre with a closer view, the harvester is still in sight.
    const Vector3 harvesterOnScreen = camera->GetComponent<engine::Camera>()->WorldToScreenPoint({3, 0, 0});
    ASSERT_LT(harvesterOnScreen.x, 1080.0f);
    Tap({harvesterOnScreen.x, harvesterOnScreen.y});
    // The harvester's focus request came while focused and was ignored; closing the tent's
    // popup returned the camera (twice), and only then the harvester's popup became current.
    EXPECT_EQ(harvester->taps, 1);
    EXPECT_EQ(deFocusCount, 2);
    EXPECT_EQ(tracker->CurrentPopup(), harvester->popup);
    EXPECT_FALSE(camera->GetComponent<CameraController>()->IsFocusedOnSomething());
    Step(30);
    EXPECT_NEAR(glm::distance(cameraTransform.Position(), start), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Scale(tent), 0.0f);
    EXPECT_FLOAT_EQ(Scale(harvester), 1.0f);
}

}  // namespace
