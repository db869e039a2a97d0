#include <gtest/gtest.h>

#include "engine/render/NineSlice.h"

namespace engine {
namespace {

constexpr SDL_Color kTint{10, 20, 30, 40};

TEST(NineSlice, KeepsCornersAndStretchesTheRest) {
    const NineSlice s = BuildNineSlice({100, 50, 300, 120}, {64, 64}, {16, 16, 16, 16}, kTint);
    const float xs[] = {100, 116, 384, 400};
    const float ys[] = {50, 66, 154, 170};
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            const SDL_Vertex& v = s.vertices[static_cast<std::size_t>(row * 4 + col)];
            EXPECT_EQ(v.position.x, xs[col]);
            EXPECT_EQ(v.position.y, ys[row]);
            EXPECT_EQ(v.color.a, kTint.a);
        }
    }
    EXPECT_EQ(s.vertices[0].tex_coord.x, 0.0f);
    EXPECT_EQ(s.vertices[15].tex_coord.x, 1.0f);
    EXPECT_EQ(s.vertices[15].tex_coord.y, 1.0f);
    // Nine cells of two triangles, each over four distinct corners of its cell.
    for (std::size_t cell = 0; cell < 9; ++cell) {
        const int first = s.indices[cell * 6];
        EXPECT_EQ(s.indices[cell * 6 + 1], first + 1);
        EXPECT_EQ(s.indices[cell * 6 + 2], first + 5);
        EXPECT_EQ(s.indices[cell * 6 + 5], first + 4);
    }
}

TEST(NineSlice, CornersShrinkEvenlyWhenTheBoxIsTooSmall) {
    const NineSlice s = BuildNineSlice({0, 0, 20, 100}, {64, 64}, {16, 16, 16, 16}, kTint, 1.0f);
    EXPECT_EQ(s.vertices[1].position.x, 10.0f);
    EXPECT_EQ(s.vertices[2].position.x, 10.0f);
    EXPECT_EQ(s.vertices[4].position.y, 16.0f);

    const NineSlice scaled = BuildNineSlice({0, 0, 200, 200}, {64, 64}, {16, 16, 16, 16}, kTint, 0.5f);
    EXPECT_EQ(scaled.vertices[1].position.x, 8.0f);
}

TEST(NineSlice, EveryCellKeepsAWholeTexelWhenTruncated) {
    // SDL's software renderer draws each cell as a copy of the texels it truncates the cell's
    // texture coordinates to; a cell that comes out zero texels wide is filled with the tint
    // instead. Check every cell of one-texel-centre textures across many sizes, truncating as
    // SDL does: x = (int)(u0 * w), width = (int)(u1 * w - x).
    for (int k = 1; k <= 300; ++k) {
        const int size = 2 * k + 1;
        const auto border = static_cast<float>(k);
        const NineSlice s = BuildNineSlice({0, 0, 1000, 1000}, {static_cast<float>(size), static_cast<float>(size)},
                                           {border, border, border, border}, kTint);
        const int expected[3] = {k, 1, k};
        for (int cell = 0; cell < 3; ++cell) {
            const float u0 = s.vertices[static_cast<std::size_t>(cell)].tex_coord.x;
            const float u1 = s.vertices[static_cast<std::size_t>(cell + 1)].tex_coord.x;
            const float v0 = s.vertices[static_cast<std::size_t>(cell * 4)].tex_coord.y;
            const float v1 = s.vertices[static_cast<std::size_t>((cell + 1) * 4)].tex_coord.y;
            const int x = static_cast<int>(u0 * static_cast<float>(size));
            const int y = static_cast<int>(v0 * static_cast<float>(size));
            EXPECT_EQ(static_cast<int>(u1 * static_cast<float>(size) - static_cast<float>(x)), expected[cell])
                << "size " << size << " column " << cell;
            EXPECT_EQ(static_cast<int>(v1 * static_cast<float>(size) - static_cast<float>(y)), expected[cell])
                << "size " << size << " row " << cell;
        }
    }
}

}  // namespace
}  // namespace engine
