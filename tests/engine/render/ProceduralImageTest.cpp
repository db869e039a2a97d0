#include <gtest/gtest.h>

#include "engine/render/ProceduralImage.h"

namespace engine {
namespace {

// Alpha along the image's middle row, from the left edge inwards.
std::vector<int> MiddleRow(const ProceduralImage& image) {
    std::vector<int> row;
    for (int x = 0; x <= image.Width() / 2; ++x) {
        row.push_back(image.Alpha(x, image.Height() / 2));
    }
    return row;
}

TEST(ProceduralImage, RoundedRectIsSolidInsideAndCutAtTheCorners) {
    const ProceduralImage image = ProceduralImage::RoundedRect(20, 8);
    EXPECT_EQ(image.Width(), 2 * image.Corner() + 8);
    EXPECT_EQ(image.Width(), image.Height());
    EXPECT_EQ(image.Alpha(image.Width() / 2, image.Height() / 2), 255);
    // The margin around the shape is empty; the edge's middle is solid just inside it.
    EXPECT_EQ(image.Alpha(image.Width() / 2, 0), 0);
    EXPECT_EQ(image.Alpha(image.Width() / 2, image.Margin() + 1), 255);
    // The corner of the shape's box lies outside the rounded corner.
    EXPECT_EQ(image.Alpha(image.Margin(), image.Margin()), 0);
    // Rounded corners are antialiased: along the arc, coverage is partial.
    int partial = 0;
    for (int y = 0; y < image.Corner(); ++y) {
        for (int x = 0; x < image.Corner(); ++x) {
            partial += (image.Alpha(x, y) > 0 && image.Alpha(x, y) < 255) ? 1 : 0;
        }
    }
    EXPECT_GE(partial, 20);

    const ProceduralImage square = ProceduralImage::RoundedRect(0);
    EXPECT_EQ(square.Alpha(square.Margin(), square.Margin()), 255);
}

TEST(ProceduralImage, RingIsOnlyTheBand) {
    const ProceduralImage ring = ProceduralImage::RoundedRing(16, 4);
    const std::vector<int> row = MiddleRow(ring);
    const int m = ring.Margin();
    EXPECT_EQ(row[0], 0);
    for (int x = m; x < m + 4; ++x) {
        EXPECT_EQ(row[static_cast<std::size_t>(x)], 255) << x;
    }
    for (std::size_t x = static_cast<std::size_t>(m + 5); x < row.size(); ++x) {
        EXPECT_EQ(row[x], 0) << x;
    }
}

TEST(ProceduralImage, ShadowFadesOutwardsFromASolidMiddle) {
    const ProceduralImage shadow = ProceduralImage::Shadow(12, 10);
    const std::vector<int> row = MiddleRow(shadow);
    EXPECT_EQ(row.front(), 0);
    EXPECT_EQ(row.back(), 255);
    for (std::size_t x = 1; x < row.size(); ++x) {
        EXPECT_GE(row[x], row[x - 1]) << x;
    }
    // Soft: the fade spans many pixels, centred on the shape's edge.
    int partial = 0;
    for (const int a : row) {
        partial += (a > 5 && a < 250) ? 1 : 0;
    }
    EXPECT_GE(partial, 10);
    EXPECT_NEAR(row[static_cast<std::size_t>(shadow.Margin())], 128, 20);
}

TEST(ProceduralImage, StripBetweenCornersIsStraight) {
    // Every row and column of the strip must be identical, or stretching or repeating it shows.
    const ProceduralImage images[] = {ProceduralImage::RoundedRect(10, 16), ProceduralImage::RoundedRing(10, 3, 16),
                                      ProceduralImage::Shadow(10, 8, 16)};
    for (const ProceduralImage& image : images) {
        ASSERT_EQ(image.Strip(), 16);
        for (int i = 0; i < image.Width(); ++i) {
            for (int s = image.Corner(); s < image.Corner() + image.Strip(); ++s) {
                EXPECT_EQ(image.Alpha(s, i), image.Alpha(image.Corner(), i));
                EXPECT_EQ(image.Alpha(i, s), image.Alpha(i, image.Corner()));
            }
        }
    }
}

TEST(ProceduralImage, DiscAndSpotAreRound) {
    const ProceduralImage disc = ProceduralImage::Circle(64);
    EXPECT_EQ(disc.Alpha(32, 32), 255);
    EXPECT_EQ(disc.Alpha(0, 0), 0);
    EXPECT_EQ(disc.Alpha(32, 1), 255);
    EXPECT_EQ(disc.Alpha(1, 32), 255);

    const ProceduralImage spot = ProceduralImage::RadialGradient(64);
    EXPECT_GT(spot.Alpha(32, 32), 240);
    EXPECT_GT(spot.Alpha(32, 32), spot.Alpha(32, 16));
    EXPECT_GT(spot.Alpha(32, 16), spot.Alpha(32, 4));
    EXPECT_EQ(spot.Alpha(0, 0), 0);
    EXPECT_EQ(spot.Alpha(32, 16), spot.Alpha(16, 32));
}

}  // namespace
}  // namespace engine
