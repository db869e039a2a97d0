#include "engine/render/NineSlice.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The four grid lines along one axis, in screen pixels and texture coordinates.
struct Lines {
    std::array<float, 4> screen;
    std::array<float, 4> uv;
};

Lines SplitAxis(float start, float extent, float textureExtent, float before, float after, float cornerScale) {
    float b = std::max(before, 0.0f) * cornerScale;
    float a = std::max(after, 0.0f) * cornerScale;
    if (b + a > extent && b + a > 0.0f) {
        const float k = std::max(extent, 0.0f) / (b + a);
        b *= k;
        a *= k;
    }
    const float t = std::max(textureExtent, 1.0f);
    // SDL's software renderer turns these quads into texture copies and truncates their
    // texture coordinates to whole texels, so a one-texel cell can come out empty. Inner lines
    // a quarter texel further on truncate to the texel they start at.
    const auto inner = [t](float texel) { return texel > 0.0f && texel < t ? (texel + 0.25f) / t : texel / t; };
    // Whole-pixel lines: cells then meet exactly instead of overlapping by a rounded pixel,
    // which shows as a darker seam where translucent cells are blended twice.
    return {{std::round(start), std::round(start + b), std::round(start + extent - a), std::round(start + extent)},
            {0.0f, std::clamp(inner(before), 0.0f, 1.0f), std::clamp(inner(t - after), 0.0f, 1.0f), 1.0f}};
}

}  // namespace

NineSlice BuildNineSlice(const SDL_FRect& dst, const Vector2& textureSize, const SliceBorder& slice, SDL_Color color,
                         float cornerScale) {
    const Lines x = SplitAxis(dst.x, dst.w, textureSize.x, slice.left, slice.right, cornerScale);
    const Lines y = SplitAxis(dst.y, dst.h, textureSize.y, slice.top, slice.bottom, cornerScale);
    NineSlice result;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            result.vertices[static_cast<std::size_t>(row * 4 + col)] =
                SDL_Vertex{{x.screen[static_cast<std::size_t>(col)], y.screen[static_cast<std::size_t>(row)]},
                           color,
                           {x.uv[static_cast<std::size_t>(col)], y.uv[static_cast<std::size_t>(row)]}};
        }
    }
    std::size_t n = 0;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const int i = row * 4 + col;
            for (const int index : {i, i + 1, i + 5, i, i + 5, i + 4}) {
                result.indices[n++] = index;
            }
        }
    }
    return result;
}

}  // namespace engine
