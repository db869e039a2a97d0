/*
 * Checks how a screen point becomes a list of hit graphics, how presses and releases drive
 * selection and handler calls, and how a Button turns them into clicks and colours. The fixtures
 * build a small canvas tree in a UiScene, which takes touches or mouse events in canvas or screen
 * coordinates and steps the frames. What happened is then read from a log of handler calls, from
 * click counters or from the colours of the graphics. Input is handled when a frame runs, so the
 * tests depend on the order of injecting, stepping and reading.
 */
#include "engine/ui/EventSystem.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Layers.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestScene.h"

namespace {

using engine::EventSystem;
using engine::GameObject;
using engine::Vector2;

// Keeps the order of the hits, so a comparison checks which objects were hit and also which one
// lies on top.
std::vector<std::string> Names(const std::vector<engine::RaycastResult>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h.gameObject->Name());
    return out;
}

TEST(EventSystemRaycast, HitsComeTopMostFirstAndSkipWhatCannotBeHit) {
    uitest::UiScene scene;
    // The front canvas comes first in the hierarchy: the sorting order still puts it on top.
    engine::Canvas* front = uitest::MakeCanvas("Front", 5);
    engine::Canvas* back = uitest::MakeCanvas("Back", 0);
    engine::Image* overlay = uitest::MakeImage("Overlay", &front->GetGameObject(), {0, 0}, {300, 300});
    // Put on a different layer from the other images, so the checks below can tell that each hit
    // reports the layer of its own object.
    overlay->GetGameObject().SetLayer(engine::Layers::Default);
    // All images are centred on the same point, so a ray through the centre meets every one of
    // them and only the draw order can separate them.
    engine::Image* panel = uitest::MakeImage("Panel", &back->GetGameObject(), {0, 0}, {400, 400});
    engine::Image* icon = uitest::MakeImage("Icon", &panel->GetGameObject(), {0, 0}, {100, 100});
    engine::Image* later = uitest::MakeImage("Later", &back->GetGameObject(), {0, 0}, {200, 200});
    const Vector2 centre = scene.Screen({0, 0});

    const auto hits = EventSystem::RaycastAll(centre);
    // Within Back the draw order is Panel, Icon, Later, and hits come in reverse, so Later leads
    // although Icon sits deeper in the tree. This is an ASSERT because the lines below index into
    // the hits.
    ASSERT_EQ(Names(hits), (std::vector<std::string>{"Overlay", "Later", "Icon", "Panel"}));
    EXPECT_EQ(hits[0].layer, engine::Layers::Default);
    EXPECT_EQ(hits[0].sortingOrder, 5);
    EXPECT_EQ(hits[1].layer, engine::Layers::UI);
    EXPECT_EQ(hits[1].sortingOrder, 0);
    // Depth grows with the draw order inside a canvas, so the later sibling has the larger value.
    EXPECT_GT(hits[1].depth, hits[2].depth);

    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<std::string> expected;
    };
    // Each case takes away one more candidate by a different means, and the expected list shrinks
    // from the top until nothing is left.
    const Case cases[] = {
        {"not a raycast target", [&] { overlay->SetRaycastTarget(false); }, {"Later", "Icon", "Panel"}},
        {"inactive object", [&] { later->GetGameObject().SetActive(false); }, {"Icon", "Panel"}},
        {"disabled graphic", [&] { icon->SetEnabled(false); }, {"Panel"}},
        {"inactive canvas", [&] { back->GetGameObject().SetActive(false); }, {}},
    };
    // The form that fills a kept buffer must not keep anything of the answer before.
    std::vector<engine::RaycastResult> kept = hits;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();  // cumulative
        EXPECT_EQ(Names(EventSystem::RaycastAll(centre)), c.expected);
        EventSystem::RaycastAll(centre, kept);
        EXPECT_EQ(Names(kept), c.expected);
    }
    // Edges: the min edge belongs to the rectangle, the max edge does not.
    back->GetGameObject().SetActive(true);
    // By now Overlay, Later and Icon are all out of play, so Panel alone can answer. It spans -200
    // to 200 on both axes, which makes these two points its opposite corners.
    EXPECT_EQ(Names(EventSystem::RaycastAll(scene.Screen({-200, -200}))), (std::vector<std::string>{"Panel"}));
    EXPECT_TRUE(EventSystem::RaycastAll(scene.Screen({200, 200})).empty());
}

// Logs the handler calls it gets, and optionally clears the selection on pointer up.
class Recorder : public engine::Component,
                 public engine::ISelectHandler,
                 public engine::IDeselectHandler,
                 public engine::IPointerUpHandler {
public:
    // Must be set before the first event arrives, since the handlers use it without a check. The
    // log belongs to the fixture.
    std::vector<std::string>* log = nullptr;
    bool clearSelectionOnUp = false;

    void OnSelect(engine::BaseEventData& data) override {
        log->push_back("select " + GetGameObject().Name());
        // A select event may or may not come from a press. The cast gives null when it carries no
        // pointer data, which is how the two are told apart.
        auto* pointer = dynamic_cast<engine::PointerEventData*>(&data);
        selectedByPressAt = pointer ? pointer->PressPosition() : Vector2(-1.0f);
    }
    void OnDeselect(engine::BaseEventData&) override { log->push_back("deselect " + GetGameObject().Name()); }
    void OnPointerUp(engine::PointerEventData& data) override {
        log->push_back("up " + GetGameObject().Name());
        lastPressPosition = data.PressPosition();
        // Runs after the "up" entry is written. Clearing the selection calls OnDeselect, so the
        // log reads "up" and then "deselect".
        if (clearSelectionOnUp) EventSystem::Current()->SetSelectedGameObject(nullptr);
    }
    Vector2 lastPressPosition{0.0f};
    Vector2 selectedByPressAt{0.0f};  // -1 when the select event carried no pointer data
};

// Reads the selection in its own Update, as game code does.
class SelectionWatcher : public engine::Component {
public:
    GameObject* seen = nullptr;

protected:
    // Overwritten on every frame, so it holds what the latest Update saw, not what is selected at
    // the time of reading.
    void Update() override { seen = EventSystem::Current()->CurrentSelectedGameObject(); }
};

// One button with a Recorder on the same object, plus a watcher. The scene is declared first so
// that it exists before the objects made in it. The recorder points at the log member, so a
// fixture has to stay where it was built and is not to be copied.
struct SelectFixture {
    uitest::UiScene scene;
    std::vector<std::string> log;
    SelectionWatcher* watcher = nullptr;
    GameObject* button = nullptr;
    Recorder* recorder = nullptr;

    explicit SelectFixture(bool clearOnUp) {
        // Created before anything else, so its Update would run first if routing ran in Update.
        watcher = GameObject::Create("Watcher")->AddComponent<SelectionWatcher>();
        engine::Canvas* canvas = uitest::MakeCanvas("Canvas", 0);
        button = &uitest::MakeImage("Button", &canvas->GetGameObject(), {0, 0}, {200, 100})->GetGameObject();
        button->AddComponent<engine::Button>();
        recorder = button->AddComponent<Recorder>();
        recorder->log = &log;
        recorder->clearSelectionOnUp = clearOnUp;
    }
    // Empties the log as it returns it, so each check covers just what happened since the previous
    // one.
    std::vector<std::string> TakeLog() {
        auto out = log;
        log.clear();
        return out;
    }
};

TEST(EventSystemSelection, PressSelectsAndReleaseReachesThePressedObject) {
    SelectFixture f(false);
    EventSystem* system = EventSystem::Current();
    ASSERT_NE(system, nullptr);

    // The button spans -100 to 100 across, so this is inside it but off centre. That way a handler
    // given the centre instead of the press point would fail the position checks.
    f.scene.TouchDown({10, 0});
    EXPECT_EQ(f.TakeLog(), (std::vector<std::string>{"select Button"}));
    // Holds only if the press is routed before the Updates of the same frame.
    EXPECT_EQ(f.watcher->seen, f.button) << "an Update of the press frame sees the selection";
    EXPECT_EQ(f.recorder->selectedByPressAt, f.scene.Screen({10, 0})) << "a press selects with its pointer data";

    f.scene.Frame();  // holding
    EXPECT_TRUE(f.TakeLog().empty());

    // The release lies far outside the button, yet the object that took the press gets it, and the
    // event still carries the position of the press.
    f.scene.TouchUp({400, 700});  // released elsewhere
    EXPECT_EQ(f.TakeLog(), (std::vector<std::string>{"up Button"}));
    EXPECT_EQ(f.recorder->lastPressPosition, f.scene.Screen({10, 0}));
    EXPECT_EQ(system->CurrentSelectedGameObject(), f.button) << "the selection outlives the release";

    f.scene.Tap({0, 0});  // the selected button again: no second select
    EXPECT_EQ(f.TakeLog(), (std::vector<std::string>{"up Button"}));

    // A press that hits nothing clears the selection at once, without waiting for the release.
    f.scene.TouchDown({500, 900});  // empty screen
    EXPECT_EQ(f.TakeLog(), (std::vector<std::string>{"deselect Button"}));
    EXPECT_EQ(f.watcher->seen, nullptr);
    f.scene.TouchUp({500, 900});
    EXPECT_TRUE(f.TakeLog().empty()) << "nothing took that press";
}

TEST(EventSystemSelection, ClearingTheSelectionOnReleaseMakesTheNextPressSelectAgain) {
    SelectFixture f(true);
    f.scene.Tap({0, 0});
    f.scene.Tap({0, 0});
    // Each tap gives the same three entries, because the handler clears the selection during the
    // release. Without that, the second tap would add nothing but "up Button".
    EXPECT_EQ(f.TakeLog(), (std::vector<std::string>{"select Button", "up Button", "deselect Button", "select Button",
                                                     "up Button", "deselect Button"}));
    EXPECT_EQ(EventSystem::Current()->CurrentSelectedGameObject(), nullptr);
}

TEST(EventSystemSelection, MousePressesRouteLikeTouches) {
    SelectFixture f(false);
    f.scene.Input().InjectMouseMove(f.scene.Screen({0, 0}));
    // Press and release are injected before a single frame runs. They must be spread over two
    // frames, the press in the first and the release in the second, so that a quick click is not
    // lost.
    f.scene.Input().InjectMouseButton(true);
    f.scene.Input().InjectMouseButton(false);
    f.scene.Frame();
    EXPECT_EQ(f.TakeLog(), (std::vector<std::string>{"select Button"}));
    f.scene.Frame();
    EXPECT_EQ(f.TakeLog(), (std::vector<std::string>{"up Button"}));
}

TEST(EventSystemSelection, ANonInteractableButtonIsNotSelected) {
    SelectFixture f(false);
    f.button->GetComponent<engine::Button>()->SetInteractable(false);
    f.scene.Tap({0, 0});
    // The recorder handles pointer up on its own account, so it still hears of the release. Only
    // the selection depends on the button being interactable.
    EXPECT_EQ(f.TakeLog(), (std::vector<std::string>{"up Button"}));
    EXPECT_EQ(EventSystem::Current()->CurrentSelectedGameObject(), nullptr);
}

// Two buttons 200 wide, A from -400 to -200 and B from 200 to 400, so a point can never be on
// both. The listeners refer to the counters of this object, so it must not be copied or moved once
// built.
struct ClickFixture {
    uitest::UiScene scene;
    engine::Button* a = nullptr;
    engine::Button* b = nullptr;
    int clicksA = 0;
    int clicksB = 0;

    ClickFixture() {
        engine::Canvas* canvas = uitest::MakeCanvas("Canvas", 0);
        a = MakeButton("A", canvas, {-300, 0}, clicksA);
        b = MakeButton("B", canvas, {300, 0}, clicksB);
        // A label on A: presses on it belong to A.
        uitest::MakeRect("Label", &a->GetGameObject(), {0, 0}, {100, 40})->AddComponent<engine::Text>();
    }
    // The listener keeps a reference to the counter, which therefore has to outlive the button's
    // use. The image and the button share one object, so the button finds the image as its target
    // graphic.
    static engine::Button* MakeButton(const char* name, engine::Canvas* canvas, Vector2 at, int& counter) {
        GameObject* object = &uitest::MakeImage(name, &canvas->GetGameObject(), at, {200, 100})->GetGameObject();
        auto* button = object->AddComponent<engine::Button>();
        button->OnClick().AddListener([&counter] { ++counter; });
        return button;
    }
};

TEST(Button, ClicksOnlyOnReleaseOverTheSameInteractableButton) {
    const Vector2 onA{-300, 0};
    // Inside the label, which is 100x40 around the middle of A. The label has no button of its
    // own, so the press has to find its way up to A.
    const Vector2 onLabelOfA{-290, 5};
    const Vector2 onB{300, 0};
    const Vector2 nowhere{0, 600};
    struct Case {
        const char* name;
        Vector2 press, release;
        bool interactable;
        bool disableWhileHeld;
        int clicksA, clicksB;
    };
    const Case cases[] = {
        {"press and release on A", onA, onA, true, false, 1, 0},
        {"press on A's label, release on A", onLabelOfA, onA, true, false, 1, 0},
        {"press on A, release on B", onA, onB, true, false, 0, 0},
        {"press on A, release on nothing", onA, nowhere, true, false, 0, 0},
        {"press on nothing, release on A", nowhere, onA, true, false, 0, 0},
        {"A not interactable", onA, onA, false, false, 0, 0},
        {"A made non-interactable while held", onA, onA, true, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so the counters start at zero and no press or disabled
        // state carries over.
        ClickFixture f;
        f.a->SetInteractable(c.interactable);
        f.scene.TouchDown(c.press);
        // The press was already accepted at this point, so the button must look at its state again
        // on release and not only when the press began.
        if (c.disableWhileHeld) f.a->SetInteractable(false);
        f.scene.TouchUp(c.release);
        EXPECT_EQ(f.clicksA, c.clicksA);
        EXPECT_EQ(f.clicksB, c.clicksB);
    }
}

TEST(Button, TintsItsGraphicWhilePressedAndWhenDisabled) {
    ClickFixture f;
    engine::Graphic* graphic = f.a->TargetGraphic();
    ASSERT_NE(graphic, nullptr) << "the Image on the same object is taken as the target";
    // The channels differ from plain white, so the check on green below can tell a product of
    // colour and tint from the tint alone.
    graphic->SetColor({1.0f, 0.5f, 0.0f, 1.0f});

    f.scene.TouchDown({-300, 0});
    EXPECT_TRUE(f.a->IsPressed());
    EXPECT_EQ(graphic->Tint(), f.a->PressedColor());
    EXPECT_FLOAT_EQ(graphic->DrawColor().g, 0.5f * f.a->PressedColor().g);
    f.scene.TouchUp({-300, 0});
    EXPECT_FALSE(f.a->IsPressed());
    EXPECT_EQ(graphic->Tint(), f.a->NormalColor());

    f.a->SetInteractable(false);
    // No frame runs after the change, so the tint has to be updated by the setter itself.
    EXPECT_EQ(graphic->Tint(), f.a->DisabledColor());
    EXPECT_EQ(graphic->Color(), (engine::Color{1.0f, 0.5f, 0.0f, 1.0f})) << "the authored colour is untouched";
}

TEST(Button, GreysItsFillAndLabelWhenDisabledIfAsked) {
    // The three channels of the fill differ, so equal channels after disabling prove that it was
    // really greyed. The label is white already and is told apart by its brightness and its alpha
    // of 0.8.
    const engine::Color fill{0.35f, 0.66f, 0.27f, 1.0f};
    const engine::Color label{1.0f, 1.0f, 1.0f, 0.8f};
    for (const bool greyWhenDisabled : {true, false}) {
        SCOPED_TRACE(greyWhenDisabled ? "grey when disabled" : "tint only");
        ClickFixture f;
        f.a->TargetGraphic()->SetColor(fill);
        auto* text = f.a->GetGameObject().GetComponentInChildren<engine::Text>();
        ASSERT_NE(text, nullptr);
        text->SetColor(label);
        f.a->SetGreyWhenDisabled(greyWhenDisabled);
        f.a->SetInteractable(false);

        const engine::Color fillDrawn = f.a->TargetGraphic()->DrawColor();
        const engine::Color labelDrawn = text->DrawColor();
        if (greyWhenDisabled) {
            // Grey means equal red, green and blue. The checks that follow bound the label's
            // brightness: above the fill, so that it can still be read, but below 0.9.
            for (const engine::Color& c : {fillDrawn, labelDrawn}) {
                EXPECT_FLOAT_EQ(c.r, c.g);
                EXPECT_FLOAT_EQ(c.g, c.b);
            }
            EXPECT_GT(labelDrawn.r, fillDrawn.r) << "the label stays apart from its fill";
            EXPECT_LT(labelDrawn.r, 0.9f) << "a white label no longer reads as live";
            EXPECT_FLOAT_EQ(labelDrawn.a, label.a);
        } else {
            EXPECT_EQ(labelDrawn, label) << "a label is left alone without the grey-out";
        }
        // Both colours must come back exactly, so greying may affect only what is drawn and never
        // overwrite the colours that were set.
        f.a->SetInteractable(true);
        EXPECT_EQ(text->DrawColor(), label);
        EXPECT_EQ(f.a->TargetGraphic()->DrawColor(), fill);
    }
}

TEST(EventSystem, TheFirstEnabledSystemIsCurrent) {
    uitest::UiScene scene;  // makes one
    EventSystem* first = EventSystem::Current();
    ASSERT_NE(first, nullptr);
    // A second system does not take over while the first is enabled; it becomes current only once
    // the first is deactivated.
    auto* second = GameObject::Create("Second")->AddComponent<EventSystem>();
    EXPECT_EQ(EventSystem::Current(), first);
    first->GetGameObject().SetActive(false);
    EXPECT_EQ(EventSystem::Current(), second);
}

}  // namespace
