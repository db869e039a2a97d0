#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <SDL2/SDL.h>

namespace engine {

// Fills opaque, single-coloured triangles straight into a 32-bit surface, one horizontal span
// per row, with exactly the pixels SDL's software renderer gives the same triangles drawn by
// SDL_RenderGeometry with no texture and no blending: corners cut to whole pixels towards zero,
// a pixel drawn when its centre is inside, and a centre on an edge drawn only for the edges
// SDL counts as top or left. SDL's own loop tests every pixel of each triangle's bounding box;
// this touches only the pixels it writes.
//
// A frame's triangles are drawn band by band, a band being as many whole rows as fit a core's
// cache, every triangle reaching into a band drawn there in order. Each row of the surface then
// comes from memory once however many triangles cover it, instead of once per small triangle.
// Scratch buffers are kept from call to call.
class FlatTriangleFiller {
public:
    // True when Fill can write to `surface` (32 bits per pixel, pixels present).
    [[nodiscard]] static bool CanFill(const SDL_Surface* surface);

    // Fills every triangle of `vertices` (three per triangle, in order, later ones over earlier
    // ones) in the colour of its first corner, mapped to the surface's format. Pixels outside
    // `clip`, and inside `hole` if given, are left alone. With `clearTo`, the whole surface
    // (clip or not) is first set to that pixel, each band just before its triangles, so its
    // memory is visited only once. The caller locks the surface if it must be locked.
    void Fill(SDL_Surface* surface, const SDL_Rect& clip, std::span<const SDL_Vertex> vertices,
              const Uint32* clearTo = nullptr, const SDL_Rect* hole = nullptr);

    // Rows per band for a surface `pitch` bytes wide.
    [[nodiscard]] static int BandRows(int pitch);

private:
    struct Point {
        std::int64_t x;
        std::int64_t y;
    };
    // One edge's bound on the pixels of each row it crosses, stepped from row to row without
    // dividing (see the .cpp): a left edge's span starts at -q, a right edge's ends at q.
    // Corners are limited to +-2^22, so every field fits 32 bits.
    struct Stepper {
        std::int32_t q = 0;
        std::int32_t r = 0;  // 0 <= r < divisor
        std::int32_t divisor = 1;
        std::int32_t stepQ = 0;
        std::int32_t stepR = 0;
        std::int32_t bottom = 0;  // first row below the edge

        void Next() {
            r += stepR;
            // -1 while r stays below the divisor, 0 once it carries; no branch to mispredict.
            const std::int32_t below = (r - divisor) >> 31;
            r -= divisor & ~below;
            q += stepQ + 1 + below;
        }
    };
    // Every row of a triangle crosses one edge on its left and one on its right; each side has
    // one or two edges, top to bottom.
    struct Triangle {
        Stepper left[2];
        Stepper right[2];
        std::uint8_t leftCount = 0;
        std::uint8_t rightCount = 0;
        std::uint8_t leftAt = 0;
        std::uint8_t rightAt = 0;
        std::int32_t row = 0;  // next row to draw
        std::int32_t rowEnd = 0;
        std::int32_t colBegin = 0;
        std::int32_t colEnd = 0;  // inclusive
        Uint32 pixel = 0;
    };

    // Sets up `t` for the triangle at `corners`; false if it draws no pixel within `clip`.
    static bool Setup(const SDL_FPoint (&corners)[3], const SDL_Rect& clip, Uint32 pixel, Triangle& t);
    // Pixels a fill leaves alone: rows [top, bottom), columns [left, right).
    struct Hole {
        std::int32_t top = 0;
        std::int32_t bottom = 0;
        std::int32_t left = 0;
        std::int32_t right = 0;
    };

    // Draws t's rows up to `until` (exclusive), leaving `hole` alone.
    static void DrawRows(SDL_Surface* surface, Triangle& t, std::int32_t until, const Hole& hole);

    std::vector<Triangle> _triangles;
    std::vector<std::uint32_t> _bandStart;
    std::vector<std::uint32_t> _binned;
};

}  // namespace engine
