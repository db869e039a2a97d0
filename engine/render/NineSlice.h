#pragma once

#include <array>

#include <SDL2/SDL.h>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

// The geometry of a 9-slice: a 4 x 4 grid of vertices, row by row from the top-left, and the
// 18 triangles of its nine cells, ready for SDL_RenderGeometry.
struct NineSlice {
    std::array<SDL_Vertex, 16> vertices{};
    std::array<int, 54> indices{};
};

// Splits a texture of `textureSize` pixels by `slice` (texture pixels) and lays it over `dst`
// (screen pixels): corners keep their size times `cornerScale`, edges and centre stretch. When
// `dst` is too narrow or short for two corners, the corners shrink evenly along that axis to
// meet in the middle. Grid lines are rounded to whole pixels. Every vertex gets `color`, which
// tints the texture.
[[nodiscard]] NineSlice BuildNineSlice(const SDL_FRect& dst, const Vector2& textureSize, const SliceBorder& slice,
                                       SDL_Color color, float cornerScale = 1.0f);

}  // namespace engine
