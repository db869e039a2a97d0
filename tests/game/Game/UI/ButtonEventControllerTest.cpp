/*
 * Drives a button with injected touches and checks press-and-hold: the action runs on the press,
 * again after a 0.3 s wait, then once per fixed step until the finger lifts or the button stops
 * being interactable. A callback set in SetUp counts the runs in repeats, and the tests read that
 * count beside the label's offset and the event system's selection. Each Press or Release is
 * followed by a Step before its effect is checked.
 */
#include "Game/UI/ButtonEventController.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/time/GameClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "support/EngineFixture.h"

namespace {

using Game::UI::ButtonEventController;

// A button at the screen's centre (540, 960 from the bottom-left) whose label moves when pressed.
const char* kScene = R"({"objects": [
  {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
  {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
    {"name": "UpgradeButton", "id": "button", "rect": {"sizeDelta": [300, 120]},
     "components": [{"type": "Image"}, {"type": "Button"},
                    {"type": "Game.UI.ButtonEventController",
                     "fields": {"_content": {"ref": "label"}, "_button": {"ref": "button"}}}],
     "children": [{"name": "Label", "id": "label", "rect": {"anchoredPosition": [0, 40], "sizeDelta": [200, 60]},
                   "components": [{"type": "Text", "fields": {"_raycastTarget": false}}]}]}]}
]})";

class ButtonEventControllerTest : public sandforge::test::EngineFixture {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_NE(LoadSceneText(kScene, &error), nullptr) << error;
        button = engine::FindObject("Canvas/UpgradeButton")->GetComponent<engine::Button>();
        controller = button->GetGameObject().GetComponent<ButtonEventController>();
        label = &button->GetGameObject().FindChild("Label")->GetTransform();
        controller->SetOnPointerDown([this] { ++repeats; });
        Step();
        // The resting height is read after one frame and before any touch, because LooksPressed
        // measures from it.
        defaultY = label->LocalPosition().y;
    }
    void Press() { _engine.Input().InjectTouchDown(0, {540.0f, 960.0f}); }
    void Release() { _engine.Input().InjectTouchUp(0, {540.0f, 960.0f}); }
    [[nodiscard]] long long FixedSteps() { return _engine.Clock().FixedStepCount(); }
    [[nodiscard]] engine::GameObject* Selected() { return engine::EventSystem::Current()->CurrentSelectedGameObject(); }
    // An exact float comparison: a label resting at 40 counts as pressed at 25 and nowhere else.
    [[nodiscard]] bool LooksPressed() const { return label->LocalPosition().y == defaultY - 15.0f; }

    // Steps until the repeat after the 0.3 s delay; returns the frames it took after the press.
    int StepToFirstRepeat() {
        int frames = 0;
        // Assumes the press has already counted as run 1, so run 2 is the first repeat. The cap of
        // 60 frames ends the loop when no repeat comes.
        while (repeats < 2 && frames < 60) {
            Step();
            ++frames;
        }
        return frames;
    }

    engine::Button* button = nullptr;
    ButtonEventController* controller = nullptr;
    engine::Transform* label = nullptr;
    float defaultY = 0.0f;
    int repeats = 0;
};

TEST_F(ButtonEventControllerTest, HoldRunsOnceAtOnceAgainAfterTheDelayThenOncePerFixedStep) {
    const engine::Vector3 before = label->LocalPosition();
    Press();
    Step();
    EXPECT_EQ(repeats, 1) << "the press itself runs the action";
    EXPECT_TRUE(LooksPressed());
    EXPECT_EQ(label->LocalPosition().x, before.x);
    EXPECT_EQ(label->LocalPosition().z, before.z);

    Step(16);  // 0.283 s after the press
    EXPECT_EQ(repeats, 1);
    // The 0.3 s wait ends in frame 18 after the press (19 when rounding lands just short).
    const int framesToRepeat = 16 + StepToFirstRepeat();
    // 17 frames have run by the check above, so StepToFirstRepeat has to return 2 or 3.
    EXPECT_GE(framesToRepeat, 18);
    EXPECT_LE(framesToRepeat, 19);

    const long long stepsAtRepeat = FixedSteps();
    for (int frame = 1; frame <= 60; ++frame) {
        Step();
        // Compared with the clock's fixed steps, not with frames: at about 50 fixed steps to 60
        // frames, some frames add no run. Three fixed steps after the first repeat, the count must
        // be 5.
        ASSERT_EQ(repeats, 2 + (FixedSteps() - stepsAtRepeat)) << "frame " << frame << " of the hold";
    }
    // The equality above would also hold if the fixed clock stood still, so this demands real
    // progress.
    EXPECT_GT(repeats, 40);  // about 50 fixed steps in that second

    Release();
    Step();
    // Taken after the release frame, so a repeat that still ran within that frame is not held
    // against the 30 quiet frames below.
    const int afterRelease = repeats;
    EXPECT_FALSE(LooksPressed());
    // LooksPressed is false for any height but the pressed one; this pins the label to its resting
    // place.
    EXPECT_FLOAT_EQ(label->LocalPosition().y, defaultY);
    EXPECT_EQ(Selected(), nullptr) << "released buttons are deselected, so the next press selects anew";
    Step(30);
    EXPECT_EQ(repeats, afterRelease);

    Press();
    Step();
    EXPECT_EQ(repeats, afterRelease + 1);
    EXPECT_TRUE(LooksPressed());
}

TEST_F(ButtonEventControllerTest, ANonInteractableButtonLetsGoWhileTheFingerStaysDown) {
    struct Case {
        const char* name;
        // 0 selects the other branch below, which waits for the first repeat and then holds for 10
        // more frames.
        int framesBeforeDisable;  // after the press
        int expectedRepeats;
    };
    const Case cases[] = {
        {"during the first wait: the repeat after it never comes", 5, 1},
        {"during the fixed-step repeats", 0, -1},  // -1: whatever ran until the disable
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one button, and the previous one left it disabled with its runs still
        // counted.
        button->SetInteractable(true);
        repeats = 0;
        Press();
        Step();
        if (c.framesBeforeDisable > 0) {
            Step(c.framesBeforeDisable);
        } else {
            StepToFirstRepeat();
            Step(10);
        }
        button->SetInteractable(false);
        const int atDisable = repeats;
        // In the first case 6 frames ran before the disable, so these 30 bring the hold to 0.6 s,
        // well past the 0.3 s wait.
        Step(30);
        EXPECT_EQ(repeats, c.expectedRepeats >= 0 ? c.expectedRepeats : atDisable);
        EXPECT_FALSE(LooksPressed());
        EXPECT_EQ(Selected(), nullptr);
        EXPECT_EQ(_engine.Input().TouchCount(), 1) << "the finger is still down";
        // Ends the touch so that the next case's Press starts a new one.
        Release();
        Step();
    }
}

}  // namespace
