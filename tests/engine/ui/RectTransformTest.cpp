/*
 * Builds small hierarchies of UI rectangles and checks the geometry that results: the rectangle
 * around its own pivot, the pivot's place in the parent, and the corners in world space. Tests
 * create an Engine first, then the objects, since the objects are made while it is alive. Make
 * supplies a 1000x500 parent with one child; a test sets the child's anchors, pivot and size,
 * changes something such as the parent's size, and reads the result back. The last test builds a
 * longer chain of its own. Y points up throughout.
 */
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTestScene.h"

namespace {

using engine::Rectangle;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;
using uitest::RectOf;

// Compares within a thousandth of a unit, since the values pass through several float steps; the
// label tells apart calls that check different points in one test.
void ExpectNear(Vector2 got, Vector2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

void ExpectRect(const Rectangle& got, const Rectangle& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.width, want.width, 1e-3f);
    EXPECT_NEAR(got.height, want.height, 1e-3f);
}

// A root parent of 1000x500 with the given pivot, and one child under it.
struct ParentAndChild {
    // Plain pointers that this struct never deletes; they are used while the caller's Engine is in
    // scope.
    engine::GameObject* parent;
    engine::GameObject* child;
};

// The parent has no parent of its own, so until a test moves or scales it, its local space and
// world space coincide. The child's anchors, pivot and size are left untouched for the caller to
// set.
ParentAndChild Make(Vector2 parentPivot) {
    engine::GameObject* parent = engine::GameObject::CreateUI("Parent");
    RectOf(parent).SetPivot(parentPivot);
    RectOf(parent).SetSizeDelta({1000, 500});
    engine::GameObject* child = engine::GameObject::CreateUI("Child");
    child->GetTransform().SetParent(&parent->GetTransform(), false);
    return {parent, child};
}

TEST(RectTransform, RectAndLocalPositionFollowAnchorsPivotAndParent) {
    // Here rect is measured from the child's own pivot, while local is where that pivot lies
    // relative to the parent's pivot. Changing the child's pivot can therefore alter both.
    struct Case {
        const char* name;
        Vector2 parentPivot, anchorMin, anchorMax, pivot, sizeDelta, anchored;
        Rectangle rect;
        Vector2 local;
    };
    // Size is the anchor span plus sizeDelta: with margins, 1000 - 40 by 500 - 20 gives 960x480,
    // starting at (-480, -240) from a centred pivot. Position is the anchor point plus the
    // anchored offset: the top-left anchor lies at (-500, 250), and adding (20, -30) gives (-480,
    // 220). That child's pivot is its top edge, so its rect runs from y = -50 up to 0.
    const Case cases[] = {
        {"centre point", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {200, 100}, {0, 0}, {-100, -50, 200, 100}, {0, 0}},
        {"centre point, moved", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {200, 100}, {30, -20}, {-100, -50, 200, 100}, {30, -20}},
        {"stretched with margins", {.5f, .5f}, {0, 0}, {1, 1}, {.5f, .5f}, {-40, -20}, {0, 0}, {-480, -240, 960, 480}, {0, 0}},
        {"stretched, pivot bottom-left", {.5f, .5f}, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0, 1000, 500}, {-500, -250}},
        {"top-left corner", {.5f, .5f}, {0, 1}, {0, 1}, {0, 1}, {100, 50}, {20, -30}, {0, -50, 100, 50}, {-480, 220}},
        {"bottom-right corner", {.5f, .5f}, {1, 0}, {1, 0}, {1, 0}, {100, 50}, {-10, 10}, {-100, 0, 100, 50}, {490, -240}},
        {"horizontal stretch, pivot at the bottom", {.5f, .5f}, {0, .5f}, {1, .5f}, {.5f, 0}, {-100, 80}, {0, 0}, {-450, 0, 900, 80}, {0, 0}},
        {"left half, pivot left", {.5f, .5f}, {0, 0}, {.5f, 1}, {0, .5f}, {0, 0}, {0, 0}, {0, -250, 500, 500}, {-500, 0}},
        {"parent pivot bottom-left", {0, 0}, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 100}, {0, 0}, {-50, -50, 100, 100}, {500, 250}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Engine for each case keeps objects from one row out of the next.
        engine::Engine engine;
        auto [parent, child] = Make(c.parentPivot);
        RectTransform& rect = RectOf(child);
        rect.SetAnchorMin(c.anchorMin);
        rect.SetAnchorMax(c.anchorMax);
        rect.SetPivot(c.pivot);
        rect.SetSizeDelta(c.sizeDelta);
        rect.SetAnchoredPosition(c.anchored);
        ExpectRect(rect.Rect(), c.rect);
        ExpectNear(Vector2(rect.LocalPosition()), c.local, "local position");
        // The position was derived from this offset, so reading it back shows that the derivation
        // did not alter the authored value.
        ExpectNear(rect.AnchoredPosition(), c.anchored, "anchored position");
    }
}

TEST(RectTransform, WorldCornersFollowTheParentsPose) {
    engine::Engine engine;
    auto [parent, child] = Make({.5f, .5f});
    parent->GetTransform().SetLocalPosition({100, 100, 0});
    parent->GetTransform().SetLocalScale({2, 2, 1});
    RectOf(child).SetSizeDelta({200, 100});
    RectOf(child).SetAnchoredPosition({10, 0});
    // In parent space the child spans x from -90 to 110 and y from -50 to 50. Doubling gives -180
    // to 220 and -100 to 100, and the parent's offset of 100 then gives -80 to 320 and 0 to 200.
    // Scale has to come before the offset to reach these numbers.
    const auto corners = RectOf(child).WorldCorners();
    // bottom-left, top-left, top-right, bottom-right
    ExpectNear(Vector2(corners[0]), {-80, 0}, "bottom-left");
    ExpectNear(Vector2(corners[1]), {-80, 200}, "top-left");
    ExpectNear(Vector2(corners[2]), {320, 200}, "top-right");
    ExpectNear(Vector2(corners[3]), {320, 0}, "bottom-right");
}

TEST(RectTransform, ChildrenKeepTheirAnchoredPositionWhenTheParentResizes) {
    engine::Engine engine;
    auto [parent, child] = Make({.5f, .5f});
    RectTransform& rect = RectOf(child);
    rect.SetAnchorMin({1, 1});
    rect.SetAnchorMax({1, 1});
    rect.SetPivot({1, 1});
    rect.SetSizeDelta({50, 50});
    rect.SetAnchoredPosition({-10, -10});

    // The parent's top-right corner moves from (500, 250) to (1000, 500). The child's pivot is its
    // own top-right corner, so corner 2 is the pivot itself and lands 10 units inside, at (990,
    // 490).
    RectOf(parent).SetSizeDelta({2000, 1000});
    ExpectNear(Vector2(rect.WorldCorners()[2]), {990, 490}, "top-right follows the parent's corner");
    ExpectNear(rect.AnchoredPosition(), {-10, -10}, "anchored position");
}

TEST(RectTransform, MovesThroughTransformBecomeTheAnchoredPosition) {
    engine::Engine engine;
    auto [parent, child] = Make({.5f, .5f});
    RectTransform& rect = RectOf(child);
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0, 0});
    rect.SetSizeDelta({10, 10});

    // World = parent space here; the bottom-left anchor sits at (-500, -250).
    rect.SetPosition({-400, -200, 5});
    // The offset is the new position minus the anchor: -400 + 500 = 100 and -200 + 250 = 50. No
    // frame or explicit update runs in between, so the getter must already reflect the move.
    ExpectNear(rect.AnchoredPosition(), {100, 50}, "read right after the move");

    RectOf(parent).SetSizeDelta({2000, 1000});  // anchor moves to (-1000, -500)
    // The stored offset (100, 50) is applied to the new anchor, giving (-900, -450). Had the move
    // changed just the local position, the resize would have put the child back at its old offset.
    ExpectNear(Vector2(rect.Position()), {-900, -450}, "the move survives a parent resize");
    EXPECT_FLOAT_EQ(rect.LocalPosition().z, 5.0f) << "z is left alone";
}

TEST(RectTransform, CopiesUnderAnotherParentKeepTheAnchoredPosition) {
    engine::Engine engine;
    auto [bigParent, original] = Make({.5f, .5f});
    RectTransform& rect = RectOf(original);
    rect.SetAnchorMin({0, 1});
    rect.SetAnchorMax({0, 1});
    rect.SetPivot({0, 1});
    rect.SetSizeDelta({100, 40});
    rect.SetAnchoredPosition({20, -30});

    // A parent of a different size makes the two results distinguishable: in the 1000x500 parent
    // the original's local position is (-480, 220), which would be wrong here.
    engine::GameObject* smallParent = engine::GameObject::CreateUI("Small");
    RectOf(smallParent).SetSizeDelta({400, 400});
    engine::GameObject* copy = engine::Instantiate(*original, &smallParent->GetTransform());
    RectTransform& copyRect = RectOf(copy);
    // Brings the copy up to date with its new parent before the reads. The small parent's top-left
    // corner is (-200, 200), so the offset (20, -30) places the copy at (-180, 170).
    copyRect.ForceUpdateRectTransforms();
    ExpectNear(copyRect.AnchoredPosition(), {20, -30}, "anchored position");
    ExpectNear(Vector2(copyRect.LocalPosition()), {-180, 170}, "placed from the small parent's top-left corner");
}

TEST(RectTransform, SizeAndEdgeHelpers) {
    engine::Engine engine;
    auto [parent, child] = Make({.5f, .5f});
    RectTransform& rect = RectOf(child);
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({.5f, 1});
    // Half of the 1000-wide parent lies between the anchors, so a width of 300 is stored as 300 -
    // 500 = -200 in sizeDelta.
    rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    EXPECT_FLOAT_EQ(rect.Rect().width, 300.0f);
    EXPECT_FLOAT_EQ(rect.SizeDelta().x, -200.0f) << "the anchors span 500";

    rect.SetPivot({.5f, .5f});
    // The right edge lands at 500 - 25 = 475 and the left at 375; the top edge at 250 - 10 = 240
    // and the bottom at 200. Corners are read after both calls, so the vertical one must leave the
    // horizontal result intact.
    rect.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 25, 100);
    rect.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 10, 40);
    const auto corners = rect.WorldCorners();
    ExpectNear(Vector2(corners[2]), {500 - 25, 250 - 10}, "top-right inset from the parent's top-right");
    ExpectNear(Vector2(corners[0]), {500 - 125, 250 - 50}, "size");
}

// A graphic enabled at the end of a chain of rectangles attached with authored values brings
// every ancestor in step, however deep the chain: each link is pinned to its parent's
// top-right corner, so link k sits k half-sizes up and right of the root.
TEST(RectTransform, EnablingAGraphicBringsItsWholeChainInStep) {
    // The depths step across 32 one by one and go beyond 64, so an update that gave up after such
    // a number of levels would leave some ancestors misplaced.
    for (const int depth : {1, 31, 32, 33, 64, 70}) {
        SCOPED_TRACE(depth);
        engine::Engine engine;
        std::vector<engine::GameObject*> chain{uitest::MakeRect("Root", nullptr, {0, 0}, {10, 10})};
        for (int i = 1; i <= depth; ++i) {
            engine::GameObject* link = engine::GameObject::CreateUI("Link");
            engine::RectTransform& rect = RectOf(link);
            // Values are set while the link has no parent, so its place in the chain can be worked
            // out only after SetParent.
            rect.SetSizeDelta({10, 10});
            rect.SetAnchorMin({1, 1});
            rect.SetAnchorMax({1, 1});
            link->GetTransform().SetParent(&chain.back()->GetTransform(), false);
            chain.push_back(link);
        }
        // Adding the graphic to the deepest link is the trigger under test; no frame is run before
        // the positions are read.
        chain.back()->AddComponent<engine::Image>();
        for (int k = 0; k <= depth; ++k) {
            // A 10x10 parent's corner is 5 units from its centre on both axes, so link 3 is
            // expected at (15, 15) and link 70 at (350, 350).
            EXPECT_NEAR(RectOf(chain[static_cast<std::size_t>(k)]).Position().x, 5.0f * static_cast<float>(k), 1e-3f) << k;
            EXPECT_NEAR(RectOf(chain[static_cast<std::size_t>(k)]).Position().y, 5.0f * static_cast<float>(k), 1e-3f) << k;
        }
    }
}

}  // namespace
