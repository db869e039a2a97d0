/*
 * Checks how PlotSignLayout places signs over their screen points so that they stay inside the
 * view, below a band at the top and clear of each other. The first test runs a table of inputs
 * against exact offsets, then checks the same rules directly on the resulting rectangles. The
 * second shows that neither the order of the signs nor leftover results change the outcome. Place
 * works on the vector it is given, reading the points and flags and writing shown and offset.
 * Screen y runs up, so a negative dy is a move down.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Game/UI/PlotSignLayout.h"

namespace sandforge::test {
namespace {

using Game::UI::PlotSignLayout;

// A 540 x 960 view, signs 200 x 80 pixels, no sign point in the top 150 pixels.
const PlotSignLayout::View kView{540.0f, 960.0f, 100.0f, 40.0f, 150.0f};

struct In {
    float x, y;
    bool inFront = true;
    bool wanted = true;
};
// A hidden sign is expected to have a zero offset as well, even when it was hidden for lack of
// room.
struct Out {
    bool shown;
    float dx, dy;
};
struct Case {
    const char* name;
    std::vector<In> signs;
    std::vector<Out> expected;
};

// Fills in the inputs only; shown and offset keep their defaults until Place writes them.
std::vector<PlotSignLayout::Sign> Signs(const std::vector<In>& in) {
    std::vector<PlotSignLayout::Sign> signs;
    for (const In& i : in) {
        PlotSignLayout::Sign sign;
        sign.point = engine::Vector2(i.x, i.y);
        sign.inFront = i.inFront;
        sign.wanted = i.wanted;
        signs.push_back(sign);
    }
    return signs;
}

TEST(PlotSignLayout, NoTwoShownSignsOverlapAndNoneIsPinnedToTheEdge) {
    // Signs are 80 tall, so one at 590 under one at 600 lands at 520, a dy of -70, and a third at
    // 580 lands at 440, a dy of -140. The band starts at 960 - 150 = 810, so a point exactly there
    // still counts, but its centre must drop to 770.
    const Case cases[] = {
        {"apart, each over its point", {{150, 600}, {400, 600}, {270, 300}}, {{true, 0, 0}, {true, 0, 0}, {true, 0, 0}}},
        {"an overlapping pair: the lower one moves down", {{300, 580}, {270, 600}}, {{true, 0, -60}, {true, 0, 0}}},
        {"the same point twice: the first stays", {{270, 500}, {270, 500}}, {{true, 0, 0}, {true, 0, -80}}},
        {"three in a column stack downwards", {{270, 580}, {270, 600}, {270, 590}}, {{true, 0, -140}, {true, 0, 0}, {true, 0, -70}}},
        {"a moved sign pushes the next one", {{270, 600}, {270, 590}, {400, 530}}, {{true, 0, 0}, {true, 0, -70}, {true, 0, -90}}},
        {"off the view on each side, behind the camera, unwanted",
         {{-1, 500}, {541, 500}, {270, -1}, {270, 500, false}, {270, 500, true, false}},
         {{false, 0, 0}, {false, 0, 0}, {false, 0, 0}, {false, 0, 0}, {false, 0, 0}}},
        {"a point in the top band hides, one just below it slides down clear of it",
         {{270, 811}, {270, 810}}, {{false, 0, 0}, {true, 0, -40}}},
        {"whole just under the band: stays", {{270, 770}}, {{true, 0, 0}}},
        {"hidden signs take no room", {{270, 600, true, false}, {270, 590}}, {{false, 0, 0}, {true, 0, 0}}},
        {"partly off an edge: slides in whole", {{30, 600}, {520, 400}, {270, 10}}, {{true, 70, 0}, {true, -80, 0}, {true, 0, 30}}},
        {"edge signs still keep apart", {{0, 600}, {60, 590}}, {{true, 100, 0}, {true, 40, -70}}},
        {"pushed past the bottom: hidden", {{270, 60}, {270, 50}}, {{true, 0, 0}, {false, 0, 0}}},
    };
    // A single layout object runs all cases, so anything it kept from one would show up in the
    // next.
    PlotSignLayout layout;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PlotSignLayout::Sign> signs = Signs(c.signs);
        layout.Place(kView, signs);
        ASSERT_EQ(signs.size(), c.expected.size());
        for (size_t i = 0; i < signs.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(signs[i].shown, c.expected[i].shown);
            EXPECT_FLOAT_EQ(signs[i].offset.x, c.expected[i].dx);
            EXPECT_FLOAT_EQ(signs[i].offset.y, c.expected[i].dy);
        }
        // Whatever the case, the shown rectangles are whole, clear of each other and not under the band.
        for (size_t i = 0; i < signs.size(); ++i) {
            if (!signs[i].shown) continue;
            const engine::Vector2 a = signs[i].point + signs[i].offset;
            EXPECT_GE(a.x - kView.halfWidth, 0.0f);
            EXPECT_LE(a.x + kView.halfWidth, kView.width);
            EXPECT_GE(a.y - kView.halfHeight, 0.0f);
            EXPECT_LE(a.y + kView.halfHeight, kView.height - kView.clearOfTop);
            for (size_t j = i + 1; j < signs.size(); ++j) {
                if (!signs[j].shown) continue;
                const engine::Vector2 b = signs[j].point + signs[j].offset;
                // Being a full sign apart on one axis is enough, and touching edges count as
                // clear.
                EXPECT_TRUE(std::abs(a.x - b.x) >= 2 * kView.halfWidth || std::abs(a.y - b.y) >= 2 * kView.halfHeight)
                    << "signs " << i << " and " << j << " overlap";
            }
        }
    }
}

TEST(PlotSignLayout, APlaceDependsOnTheSignsNotOnTheirOrderOrThePreviousLayout) {
    // The heights all differ on purpose: for equal points the first in the list stays, which would
    // depend on the order.
    const std::vector<In> forward = {{270, 600}, {280, 590}, {260, 580}, {100, 595}, {450, 300}};
    std::vector<In> backward(forward.rbegin(), forward.rend());
    PlotSignLayout layout;
    std::vector<PlotSignLayout::Sign> a = Signs(forward);
    layout.Place(kView, a);
    std::vector<PlotSignLayout::Sign> b = Signs(backward);
    layout.Place(kView, b);
    // Laid out again over the results of a first run: the outputs are overwritten, not added to.
    layout.Place(kView, a);
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        // The second list is reversed, so sign 0 of a is sign 4 of b.
        const PlotSignLayout::Sign& other = b[a.size() - 1 - i];
        EXPECT_EQ(a[i].shown, other.shown);
        EXPECT_EQ(a[i].offset, other.offset);
    }
}

}  // namespace
}  // namespace sandforge::test
