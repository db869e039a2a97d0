/*
 * Tests RectRegion against a plain bitmap that undergoes the same cuts. Random rectangles are
 * removed from a start rectangle through Take and Subtract in turn, and after each cut the
 * region's pieces and the taken pieces are painted and compared with the model pixel by pixel.
 * Paint also reports overlapping pieces, so a correct union made of doubled rectangles still
 * fails.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/render/RectRegion.h"

namespace engine::test {
namespace {

constexpr int kSide = 48;

// The region's pixels within a kSide square, as a bitmap; false if two of its rectangles
// overlap.
bool Paint(const std::vector<SDL_Rect>& rects, std::vector<int>& bitmap) {
    bitmap.assign(kSide * kSide, 0);
    for (const SDL_Rect& r : rects) {
        for (int y = r.y; y < r.y + r.h; ++y) {
            for (int x = r.x; x < r.x + r.w; ++x) {
                // Start rectangles end at 10 + 36 = 46 at most, so pieces of a correct region lie
                // within the square and are not cut off here.
                if (x < 0 || y < 0 || x >= kSide || y >= kSide) continue;
                if (++bitmap[static_cast<std::size_t>(y * kSide + x)] > 1) return false;
            }
        }
    }
    return true;
}

bool Inside(const SDL_Rect& r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

TEST(RectRegion, CutsAndTakesExactlyThePixelsOfAModel) {
    // Random cuts of a rectangle, checked pixel by pixel against a bitmap doing the same.
    std::mt19937 random(3);
    // Both bounds are included. Calls inside braces run from left to right, so x, y, w and h take
    // their numbers in that order.
    const auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int round = 0; round < 200; ++round) {
        RectRegion region;
        const SDL_Rect start{any(0, 10), any(0, 10), any(0, 36), any(0, 36)};
        region.Set(start);
        std::vector<int> model(kSide * kSide, 0);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) model[static_cast<std::size_t>(y * kSide + x)] = Inside(start, x, y) ? 1 : 0;
        for (int step = 0; step < 12; ++step) {
            // Cuts may reach past the square, or be empty.
            const SDL_Rect cut{any(-8, kSide), any(-8, kSide), any(-2, 30), any(-2, 30)};
            std::vector<SDL_Rect> taken;
            // Both kinds of cut work on the same region, so each has to cope with the pieces the
            // other left.
            const bool take = step % 2 == 0;
            if (take) {
                region.Take(cut, taken);
            } else {
                region.Subtract(cut);
            }
            // Stays zero on a Subtract step, where `taken` stays empty too, so one comparison
            // serves both kinds.
            std::vector<int> expectedTaken(kSide * kSide, 0);
            for (int y = 0; y < kSide; ++y) {
                for (int x = 0; x < kSide; ++x) {
                    int& in = model[static_cast<std::size_t>(y * kSide + x)];
                    if (in != 0 && cut.w > 0 && cut.h > 0 && Inside(cut, x, y)) {
                        in = 0;
                        expectedTaken[static_cast<std::size_t>(y * kSide + x)] = take ? 1 : 0;
                    }
                }
            }
            std::vector<int> left;
            std::vector<int> took;
            // Paint stops at the first overlap with the bitmap half filled, so these checks must
            // come before the comparisons.
            ASSERT_TRUE(Paint(region.Rects(), left)) << "pieces overlap, round " << round;
            ASSERT_TRUE(Paint(taken, took)) << "taken pieces overlap, round " << round;
            ASSERT_EQ(left, model) << "round " << round << " step " << step;
            ASSERT_EQ(took, expectedTaken) << "round " << round << " step " << step;
            ASSERT_EQ(region.Empty(), std::count(model.begin(), model.end(), 1) == 0);
        }
    }
}

TEST(RectRegion, AnEmptyRectangleMakesAnEmptyRegion) {
    RectRegion region;
    region.Set({5, 5, 0, 10});
    EXPECT_TRUE(region.Empty());
    // Set replaces the former region, and a negative size counts as empty just as zero does.
    region.Set({5, 5, 10, -1});
    EXPECT_TRUE(region.Empty());
}

}  // namespace
}  // namespace engine::test
