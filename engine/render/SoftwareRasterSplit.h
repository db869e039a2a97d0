#pragma once

#include <vector>

#include <SDL2/SDL.h>

namespace engine {

// SDL's software renderer fills a triangle by testing every pixel of its bounding box, so a
// large triangle (a ground plane, a close wall) costs several times its area, while an opaque
// rectangle fill runs at memory speed. This splits a triangle, as that renderer rasterises it
// (corners cut to whole pixels, pixel centres tested), into rows of `band` pixels:
//   - `fills`: rectangles of pixels the triangle covers for certain, to fill with its colour;
//   - `clips`: the rest of the triangle's extent in each row, where the triangle itself must
//     still be drawn with that rectangle as the clip.
// Fills and clips do not overlap and together hold every pixel of the triangle within
// `bounds`, so drawing the fills plus the triangle under each clip gives exactly the pixels of
// drawing the triangle once, at a fraction of the cost when the triangle is large or thin.
// Appends to both lists.
void SplitForSoftwareRaster(const SDL_FPoint (&corners)[3], const SDL_Rect& bounds, int band,
                            std::vector<SDL_Rect>& fills, std::vector<SDL_Rect>& clips);

}  // namespace engine
