/*
 * Checks where the group places its children and that a change made after a layout is put right by
 * the next frame. Each case builds a row with children in an Engine of its own and runs a frame,
 * because setting a property does not by itself give the result that is read here. Positions are
 * then measured from the world corners, relative to the row, so they do not depend on where the
 * row stands.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/ui/UiTestScene.h"

namespace {

using engine::HorizontalLayoutGroup;
using engine::TextAnchor;
using engine::GameObject;
using engine::Vector2;

TEST(HorizontalLayoutGroup, PlacesActiveChildrenInARow) {
    struct Case {
        const char* name;
        TextAnchor alignment;
        bool controlWidth, controlHeight;
        bool hideMiddle;
        // One entry for each active child in sibling order; a hidden child has none.
        std::vector<float> lefts, tops, widths, heights;  // from the row's top-left corner
    };
    // The inner width less two gaps of 10, split evenly: about 176.67 each. With controlled widths
    // the children's own 100 and 200 no longer count.
    const float share = (550.0f - 20.0f) / 3.0f;
    // The children and gaps take 100 + 200 + 100 + 20 = 420 of 550, leaving 130. Centred, the row
    // starts at 20 + 65 = 85; aligned right, at 20 + 130 = 150. Vertically each child is aligned
    // alone in the 80 available: a 40 high child has 40 to spare, so its top is at 5, 25 or 45.
    const Case cases[] = {
        {"upper left", TextAnchor::UpperLeft, false, false, false, {20, 130, 340}, {5, 5, 5}, {100, 200, 100}, {40, 60, 40}},
        {"middle center", TextAnchor::MiddleCenter, false, false, false, {85, 195, 405}, {25, 15, 25}, {100, 200, 100}, {40, 60, 40}},
        {"lower right", TextAnchor::LowerRight, false, false, false, {150, 260, 470}, {45, 25, 45}, {100, 200, 100}, {40, 60, 40}},
        {"controlled sizes", TextAnchor::UpperLeft, true, true, false, {20, 20 + share + 10, 20 + 2 * (share + 10)}, {5, 5, 5},
         {share, share, share}, {80, 80, 80}},
        {"inactive child skipped", TextAnchor::UpperLeft, false, false, true, {20, 130}, {5, 5}, {100, 100}, {40, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine engine;
        // A 600x100 row, padding left 20, right 30, top 5, bottom 15: 550x80 inside.
        engine::GameObject* row = uitest::MakeRect("Row", nullptr, {0, 0}, {600, 100});
        std::vector<engine::GameObject*> children = {
            uitest::MakeRect("A", row, {0, 0}, {100, 40}),
            uitest::MakeRect("B", row, {0, 0}, {200, 60}),
            uitest::MakeRect("C", row, {0, 0}, {100, 40}),
        };
        if (c.hideMiddle) children[1]->SetActive(false);
        auto* layout = row->AddComponent<HorizontalLayoutGroup>();
        layout->SetPadding({20, 30, 5, 15});
        layout->SetSpacing(10);
        layout->SetChildAlignment(c.alignment);
        layout->SetChildControlWidth(c.controlWidth);
        layout->SetChildControlHeight(c.controlHeight);
        engine.Frame(1.0f / 60.0f);  // laid out in LateUpdate

        // Corner 0 is the bottom left, 1 the top left and 2 the top right. World y grows upward,
        // so distances from the top are taken as row minus child.
        const Vector2 rowTopLeft(uitest::RectOf(row).WorldCorners()[1]);
        size_t slot = 0;
        // The slot moves on only for active children, which keeps it in step with the expected
        // lists.
        for (engine::GameObject* child : children) {
            if (!child->ActiveSelf()) continue;
            SCOPED_TRACE(child->Name());
            const auto corners = uitest::RectOf(child).WorldCorners();
            EXPECT_NEAR(corners[1].x - rowTopLeft.x, c.lefts[slot], 1e-3f);
            EXPECT_NEAR(rowTopLeft.y - corners[1].y, c.tops[slot], 1e-3f);
            EXPECT_NEAR(corners[2].x - corners[1].x, c.widths[slot], 1e-3f);
            EXPECT_NEAR(corners[1].y - corners[0].y, c.heights[slot], 1e-3f);
            ++slot;
        }
        EXPECT_EQ(slot, c.lefts.size());
    }
}

TEST(HorizontalLayoutGroup, FollowsChangesOnTheNextFrame) {
    engine::Engine engine;
    engine::GameObject* row = uitest::MakeRect("Row", nullptr, {0, 0}, {600, 100});
    engine::GameObject* a = uitest::MakeRect("A", row, {0, 0}, {100, 40});
    auto* layout = row->AddComponent<HorizontalLayoutGroup>();
    layout->SetChildAlignment(TextAnchor::UpperCenter);
    engine.Frame(1.0f / 60.0f);
    const float rowLeft = uitest::RectOf(row).WorldCorners()[0].x;
    // A single child of 100 in 600 leaves 500, half of it on each side.
    EXPECT_NEAR(uitest::RectOf(a).WorldCorners()[0].x - rowLeft, 250, 1e-3f);

    // Starts at an arbitrary offset, which the layout must replace. Together the two take 200 of
    // 600, so A moves to 200 and B follows directly at 300.
    engine::GameObject* b = uitest::MakeRect("B", row, {123, 45}, {100, 40});
    engine.Frame(1.0f / 60.0f);
    EXPECT_NEAR(uitest::RectOf(a).WorldCorners()[0].x - rowLeft, 200, 1e-3f);
    EXPECT_NEAR(uitest::RectOf(b).WorldCorners()[0].x - rowLeft, 300, 1e-3f);
}

// A row left alone is not laid out again; whatever moves or resizes a child, or the row, is
// still put right on the next frame.
TEST(HorizontalLayoutGroup, PutsBackWhateverChangedSinceTheLastLayout) {
    struct Case {
        const char* what;
        // The objects are handed in and not captured, because every case builds its own row and
        // children.
        std::function<void(GameObject* row, GameObject* a, GameObject* b)> change;
        float leftA, leftB, widthA;  // from the row's left edge
    };
    // Every left edge is half the free width plus what comes before it. With A at 150 wide, (600 -
    // 250) / 2 = 175 and B starts at 325. In a row of 400 the pair starts at 100, and with spacing
    // 20 at (600 - 220) / 2 = 190.
    const Case cases[] = {
        {"nothing", [](GameObject*, GameObject*, GameObject*) {}, 200, 300, 100},
        {"a child resized", [](GameObject*, GameObject* a, GameObject*) { uitest::RectOf(a).SetSizeDelta({150, 40}); }, 175, 325, 150},
        {"a child moved through its anchors", [](GameObject*, GameObject*, GameObject* b) { uitest::RectOf(b).SetAnchoredPosition({7, 9}); }, 200, 300, 100},
        {"a child moved through Transform", [](GameObject*, GameObject*, GameObject* b) { b->GetTransform().SetPosition({900, 900, 0}); }, 200, 300, 100},
        {"a child's pivot changed", [](GameObject*, GameObject* a, GameObject*) { uitest::RectOf(a).SetPivot({0, 0}); }, 200, 300, 100},
        {"the row resized", [](GameObject* row, GameObject*, GameObject*) { uitest::RectOf(row).SetSizeDelta({400, 100}); }, 100, 200, 100},
        {"the row moved through Transform", [](GameObject* row, GameObject*, GameObject*) { row->GetTransform().SetPosition({50, 60, 0}); }, 200, 300, 100},
        {"a child hidden", [](GameObject*, GameObject* a, GameObject*) { a->SetActive(false); }, 200, 250, 100},
        {"a child put first", [](GameObject*, GameObject*, GameObject* b) { b->GetTransform().SetSiblingIndex(0); }, 300, 200, 100},
        {"spacing changed", [](GameObject* row, GameObject*, GameObject*) { row->GetComponent<HorizontalLayoutGroup>()->SetSpacing(20); }, 190, 310, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Engine engine;
        GameObject* row = uitest::MakeRect("Row", nullptr, {0, 0}, {600, 100});
        GameObject* a = uitest::MakeRect("A", row, {0, 0}, {100, 40});
        GameObject* b = uitest::MakeRect("B", row, {0, 0}, {100, 40});
        row->AddComponent<HorizontalLayoutGroup>()->SetChildAlignment(TextAnchor::UpperCenter);
        engine.Frame(1.0f / 60.0f);
        // A second frame with nothing changed, so that the row counts as left alone by the time
        // the change is made.
        engine.Frame(1.0f / 60.0f);
        c.change(row, a, b);
        engine.Frame(1.0f / 60.0f);
        // Read after the change and not before, because some cases move or resize the row itself.
        const auto rowCorners = uitest::RectOf(row).WorldCorners();
        const auto cornersA = uitest::RectOf(a).WorldCorners();
        const auto cornersB = uitest::RectOf(b).WorldCorners();
        // A hidden child takes no part in the layout, so its corners say nothing.
        if (a->ActiveSelf()) {
            EXPECT_NEAR(cornersA[0].x - rowCorners[0].x, c.leftA, 1e-3f);
            EXPECT_NEAR(cornersA[2].x - cornersA[0].x, c.widthA, 1e-3f);
            EXPECT_NEAR(rowCorners[1].y - cornersA[1].y, 0, 1e-3f);
        }
        EXPECT_NEAR(cornersB[0].x - rowCorners[0].x, c.leftB, 1e-3f);
        // With upper alignment and no padding the top edges must meet, which also catches a child
        // whose height on the screen was changed by the case.
        EXPECT_NEAR(rowCorners[1].y - cornersB[1].y, 0, 1e-3f);
    }
}

}  // namespace
