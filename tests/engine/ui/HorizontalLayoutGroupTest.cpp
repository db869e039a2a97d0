#include "engine/ui/HorizontalLayoutGroup.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/ui/UiTestScene.h"

namespace {

using engine::HorizontalLayoutGroup;
using engine::TextAnchor;
using engine::Vector2;

TEST(HorizontalLayoutGroup, PlacesActiveChildrenInARow) {
    struct Case {
        const char* name;
        TextAnchor alignment;
        bool controlWidth, controlHeight;
        bool hideMiddle;
        std::vector<float> lefts, tops, widths, heights;  // from the row's top-left corner
    };
    const float share = (550.0f - 20.0f) / 3.0f;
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

        const Vector2 rowTopLeft(uitest::RectOf(row).WorldCorners()[1]);
        size_t slot = 0;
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
    EXPECT_NEAR(uitest::RectOf(a).WorldCorners()[0].x - rowLeft, 250, 1e-3f);

    engine::GameObject* b = uitest::MakeRect("B", row, {123, 45}, {100, 40});
    engine.Frame(1.0f / 60.0f);
    EXPECT_NEAR(uitest::RectOf(a).WorldCorners()[0].x - rowLeft, 200, 1e-3f);
    EXPECT_NEAR(uitest::RectOf(b).WorldCorners()[0].x - rowLeft, 300, 1e-3f);
}

}  // namespace
