/*
 * Checks that AlignInBox puts content at each of nine anchors in a box without resizing it, even
 * when the content is wider than the box.
 */
#include <gtest/gtest.h>

#include "engine/render/Alignment.h"

namespace engine {
namespace {

TEST(Alignment, PlacesContentInItsBox) {
    const SDL_FRect box{100, 200, 300, 100};
    const Vector2 size{50, 20};
    struct Case {
        Alignment alignment;
        float x;
        float y;
    };
    // Centring halves the spare room: x = 100 + (300 - 50) / 2 = 225, y = 200 + (100 - 20) / 2 =
    // 240. Right and lower use all of it: 350 and 280.
    const Case cases[] = {
        {Alignment::UpperLeft, 100, 200},   {Alignment::UpperCenter, 225, 200},  {Alignment::UpperRight, 350, 200},
        {Alignment::MiddleLeft, 100, 240},  {Alignment::MiddleCenter, 225, 240}, {Alignment::MiddleRight, 350, 240},
        {Alignment::LowerLeft, 100, 280},   {Alignment::LowerCenter, 225, 280},  {Alignment::LowerRight, 350, 280},
    };
    for (const Case& c : cases) {
        const SDL_FRect placed = AlignInBox(size, box, c.alignment);
        EXPECT_EQ(placed.x, c.x) << static_cast<int>(c.alignment);
        EXPECT_EQ(placed.y, c.y) << static_cast<int>(c.alignment);
        EXPECT_EQ(placed.w, size.x);
        EXPECT_EQ(placed.h, size.y);
    }
    // Too wide for its box: centred content overhangs both sides evenly.
    const SDL_FRect wide = AlignInBox({400, 20}, box, Alignment::MiddleCenter);
    // The spare room is negative: 100 + (300 - 400) / 2 = 50.
    EXPECT_EQ(wide.x, 50);
}

}  // namespace
}  // namespace engine
