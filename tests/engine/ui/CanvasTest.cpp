/*
 * Checks how canvases scale their layout to the screen, in which order they and their graphics are
 * drawn, and how they take in objects that arrive or move between updates. Each test starts an
 * Engine of its own, builds a small tree with the uitest helpers and then reads the result back
 * through Canvas and the RectTransforms. The screen size is set through the engine's input, and
 * ForceUpdateCanvases applies it without running a frame. Draw orders are compared as object
 * names, so a failure prints a readable list.
 */
#include "engine/ui/Canvas.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/Instantiate.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestScene.h"

namespace {

using engine::Canvas;
using engine::Rectangle;
using engine::Vector2;
using uitest::RectOf;

// Compares each side separately and does not stop at the first mismatch, so one failure shows the
// whole rectangle. The tolerance of a hundredth is needed because scales such as 4/3 have no exact
// float value.
void ExpectRect(const Rectangle& got, const Rectangle& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-2f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-2f) << what;
    EXPECT_NEAR(got.width, want.width, 1e-2f) << what;
    EXPECT_NEAR(got.height, want.height, 1e-2f) << what;
}

TEST(Canvas, ScalesTheReferenceLayoutToFitTheScreen) {
    struct Case {
        Vector2 screen;
        float scale;
    };
    // The expected scale is the smaller of width / 1080 and height / 1920, so the whole reference
    // layout always fits. For 720x1600 the ratios are 0.667 and 0.833, so 2/3 wins; for 1620x1920
    // they are 1.5 and 1, so it stays 1.
    const Case cases[] = {
        {{1080, 1920}, 1.0f},       // the reference itself
        {{540, 960}, 0.5f},         // same aspect, smaller
        {{1440, 2560}, 4.0f / 3},   // same aspect, larger
        {{1080, 2400}, 1.0f},       // taller phone: width decides
        {{1620, 1920}, 1.0f},       // wider screen: height decides
        {{720, 1600}, 2.0f / 3},
    };
    engine::Engine engine;
    Canvas* canvas = uitest::MakeCanvas("Canvas", 0);
    // A 100x50 badge pinned to the top-right corner and a 200x200 box in the middle.
    engine::GameObject* badge = uitest::MakeRect("Badge", &canvas->GetGameObject(), {0, 0}, {100, 50});
    // With both anchors and the pivot at (1, 1) and no offset, the badge's own top-right corner
    // lies on the canvas's corner and the badge hangs inward from it at any screen size.
    RectOf(badge).SetAnchorMin({1, 1});
    RectOf(badge).SetAnchorMax({1, 1});
    RectOf(badge).SetPivot({1, 1});
    engine::GameObject* box = uitest::MakeRect("Box", &canvas->GetGameObject(), {0, 0}, {200, 200});

    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.screen.x << "x" << c.screen.y);
        // Setting the size only changes the input state; the canvas follows in the forced update.
        // The same objects serve all cases, so a value left over from the previous size would show
        // here.
        engine.Input().SetScreenSize(c.screen);
        Canvas::ForceUpdateCanvases();
        const float s = c.scale;
        EXPECT_NEAR(canvas->ScaleFactor(), s, 1e-5f);
        ExpectRect(Canvas::ScreenRect(*canvas->GetRectTransform()), {0, 0, c.screen.x, c.screen.y}, "canvas covers the screen");
        // The two forms differ only in the direction of y. At 540x960 the scale is 0.5 and the
        // badge is 50x25 pixels at x 490: its y is 0 when counted from the top, and 935 when
        // counted from the bottom.
        ExpectRect(Canvas::ScreenRect(RectOf(badge)), {c.screen.x - 100 * s, 0, 100 * s, 50 * s}, "badge, top-left origin");
        ExpectRect(Canvas::InputRect(RectOf(badge)), {c.screen.x - 100 * s, c.screen.y - 50 * s, 100 * s, 50 * s},
                   "badge, bottom-left origin");
        // World coordinates under a canvas are screen pixels.
        EXPECT_NEAR(RectOf(box).Position().x, c.screen.x / 2, 1e-2f);
        EXPECT_NEAR(RectOf(box).Position().y, c.screen.y / 2, 1e-2f);
    }
}

TEST(Canvas, DrawOrderIsSortingOrderThenHierarchy) {
    engine::Engine engine;
    Canvas* front = uitest::MakeCanvas("Front", 10);
    // These two share sorting order 0, so their place in the hierarchy decides between them. Front
    // was made before both but has order 10, so it must still come last.
    uitest::MakeCanvas("BackA", 0);
    uitest::MakeCanvas("BackB", 0);
    Canvas* hidden = uitest::MakeCanvas("Hidden", -5);
    // Its order of -5 would put it first if inactive canvases were listed.
    hidden->GetGameObject().SetActive(false);
    Canvas* nested = uitest::MakeCanvas("Nested", -100);
    // Once under Front it is no longer a root, so it leaves the list and its order of -100 counts
    // for nothing there. It is drawn as part of Front instead.
    nested->GetTransform().SetParent(&front->GetTransform(), false);

    std::vector<std::string> names;
    for (Canvas* c : Canvas::CanvasesInDrawOrder()) names.push_back(c->GetGameObject().Name());
    EXPECT_EQ(names, (std::vector<std::string>{"BackA", "BackB", "Front"}));
    EXPECT_FALSE(nested->IsRootCanvas());
    EXPECT_EQ(nested->RootCanvas(), front);

    // Inside a canvas: parents before children, siblings in order, nested canvases included.
    engine::GameObject* panel = &uitest::MakeImage("Panel", &front->GetGameObject(), {0, 0}, {10, 10})->GetGameObject();
    uitest::MakeImage("Icon", panel, {0, 0}, {10, 10});
    uitest::MakeRect("Label", panel, {0, 0}, {10, 10})->AddComponent<engine::Text>();
    uitest::MakeImage("InNested", &nested->GetGameObject(), {0, 0}, {10, 10});
    // The object stays active here and only the graphic is disabled, which must be enough to leave
    // it out.
    uitest::MakeImage("Off", panel, {0, 0}, {10, 10})->SetEnabled(false);
    // Nested was put under Front before Panel was made, so it would be drawn first. Moving it last
    // places InNested after the whole subtree of Panel.
    nested->GetTransform().SetAsLastSibling();

    std::vector<engine::Graphic*> graphics;
    front->GraphicsInDrawOrder(graphics);
    names.clear();
    for (engine::Graphic* g : graphics) names.push_back(g->GetGameObject().Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Panel", "Icon", "Label", "InNested"}));
}

// The draw order is kept between calls; after every kind of change it must still be that of a
// fresh search of the scenes.
TEST(Canvas, DrawOrderFollowsEveryChangeOfTheTree) {
    engine::Engine engine;
    // The reference answer, built from nothing on each call: it finds every canvas, keeps the
    // active roots and sorts them, with no state that could go stale.
    const auto searched = [] {
        std::vector<Canvas*> out;
        for (Canvas* c : engine::FindObjectsOfType<Canvas>()) {
            if (c->IsActiveAndEnabled() && c->IsRootCanvas()) out.push_back(c);
        }
        // The sort must be stable, because canvases with equal sorting order have to keep the
        // order in which the search found them.
        std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->SortingOrder() < b->SortingOrder(); });
        return out;
    };
    // Adds a space after each name, the last one too, which is why the expected strings below end
    // in a space.
    const auto names = [](const std::vector<Canvas*>& canvases) {
        std::string out;
        for (Canvas* c : canvases) out += c->GetGameObject().Name() + " ";
        return out;
    };
    Canvas* a = uitest::MakeCanvas("A", 0);
    Canvas* b = uitest::MakeCanvas("B", 0);
    Canvas* c = uitest::MakeCanvas("C", 0);
    // Set by the step that creates the scene and read by the step that unloads it. The lambdas
    // capture it by reference, so it has to be declared outside them.
    engine::Scene* second = nullptr;
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* order;
    };
    // The steps build on each other and cannot be reordered: each starts from the tree the
    // previous one left. Objects kept across scene loads come after those of all other scenes, so
    // A moves behind B and C, and later D of the second scene lands before it.
    const Step steps[] = {
        {"as created", [] {}, "A B C "},
        {"sibling moved last", [&] { a->GetTransform().SetAsLastSibling(); }, "B C A "},
        {"sibling moved first", [&] { a->GetTransform().SetSiblingIndex(0); }, "A B C "},
        {"put inside another canvas", [&] { c->GetTransform().SetParent(&a->GetTransform(), false); }, "A B "},
        {"taken out again", [&] { c->GetTransform().SetParent(nullptr, false); }, "A B C "},
        {"object deactivated", [&] { a->GetGameObject().SetActive(false); }, "B C "},
        {"object activated", [&] { a->GetGameObject().SetActive(true); }, "A B C "},
        {"component disabled", [&] { b->SetEnabled(false); }, "A C "},
        {"component enabled", [&] { b->SetEnabled(true); }, "A B C "},
        {"sorting order changed", [&] { c->SetSortingOrder(-1); }, "C A B "},
        {"sorting order back", [&] { c->SetSortingOrder(0); }, "A B C "},
        {"kept across scene loads", [&] { engine.Scenes().DontDestroyOnLoad(&a->GetGameObject()); }, "B C A "},
        {"a second scene",
         [&] {
             // The new scene must be active before D is made, so that D lands in it. It stays
             // active afterwards, so E in the next step is made there too and takes B along.
             second = engine.Scenes().CreateScene("Second");
             engine.Scenes().SetActiveScene(second);
             uitest::MakeCanvas("D", 0);
         },
         "B C D A "},
        {"parent canvas added above", [&] { b->GetTransform().SetParent(&uitest::MakeCanvas("E", 0)->GetTransform(), false); },
         "C D E A "},
        {"destroyed", [&] {
             // The frame lets the destruction take effect before the order is read.
             engine::Destroy(&c->GetGameObject());
             engine.Frame(1.0f / 60.0f);
         },
         "D E A "},
        {"scene unloaded", [&] {
             // Unloading removes D and E, and B with them since it sits under E. A is left because
             // it was moved out of the ordinary scenes earlier. The frames give the asynchronous
             // unload time to finish.
             engine.Scenes().UnloadSceneAsync(second);
             engine.Frame(1.0f / 60.0f);
             engine.Frame(1.0f / 60.0f);
         },
         "A "},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // The first check is against the written order, the second against the fresh search.
        // Nothing changes between the two calls, so the second also tests the answer that was
        // kept.
        EXPECT_EQ(names(Canvas::CanvasesInDrawOrder()), step.order);
        EXPECT_EQ(names(Canvas::CanvasesInDrawOrder()), names(searched()));
    }
}

// Between updates nothing happens to a canvas; objects that arrive under it with anchors the
// setters never saw are put in place by the next update, and a move through Transform is kept.
TEST(Canvas, NextUpdateBringsInArrivalsAndKeepsMoves) {
    engine::Engine engine;
    // This is the reference size, so the scale is 1 and layout units equal pixels in the numbers
    // below.
    engine.Input().SetScreenSize({1080, 1920});
    Canvas* canvas = uitest::MakeCanvas("Canvas", 0);
    // 10 px right of and 20 px below the top-right corner, laid out away from any canvas.
    engine::GameObject* badge = uitest::MakeRect("Badge", nullptr, {0, 0}, {100, 50});
    RectOf(badge).SetAnchorMin({1, 1});
    RectOf(badge).SetAnchorMax({1, 1});
    RectOf(badge).SetAnchoredPosition({10, -20});
    // Settles the canvas before anything arrives, so the later update has to notice the arrival by
    // itself.
    Canvas::ForceUpdateCanvases();

    struct Case {
        const char* what;
        std::function<engine::GameObject*()> arrive;
    };
    const Case cases[] = {
        {"moved under the canvas", [&] {
             badge->GetTransform().SetParent(&canvas->GetTransform(), false);
             return badge;
         }},
        {"a copy made under the canvas", [&] { return engine::Instantiate(*badge, &canvas->GetTransform()); }},
    };
    // The order matters: the second case copies the badge after the first has put it under the
    // canvas. In both, the anchor at (1080, 1920) plus the offset (10, -20) must give (1090,
    // 1900).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::GameObject* arrived = c.arrive();
        Canvas::ForceUpdateCanvases();
        EXPECT_NEAR(RectOf(arrived).Position().x, 1080 + 10, 1e-3f);
        EXPECT_NEAR(RectOf(arrived).Position().y, 1920 - 20, 1e-3f);
    }

    // The position is given in world pixels, so the anchored position has to be derived from it:
    // 300 - 1080 = -780 and 400 - 1920 = -1520. An update that applied the old offset again would
    // send the badge back to (1090, 1900).
    badge->GetTransform().SetPosition({300, 400, 0});
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(RectOf(badge).Position().x, 300, 1e-3f);
    EXPECT_NEAR(RectOf(badge).AnchoredPosition().x, 300 - 1080, 1e-3f);
    EXPECT_NEAR(RectOf(badge).AnchoredPosition().y, 400 - 1920, 1e-3f);
}

}  // namespace
