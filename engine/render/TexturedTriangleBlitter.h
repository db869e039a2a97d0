#pragma once

#include <cstdint>
#include <span>

#include <SDL2/SDL.h>

namespace engine {

// Draws textured, colour-modulated, alpha-blended triangles straight into a 32-bit surface,
// putting down exactly the pixels SDL 2.26's software renderer gives for the same
// SDL_RenderGeometry call (no indices) with a blended ARGB8888 texture: the same pairing of
// consecutive triangles into quads, corners cut to whole pixels, SDL's coverage rule, texel
// picked by truncated barycentric interpolation of whole-texel corners, and its modulation and
// blending arithmetic with divisions by 255.
//
// SDL tests every pixel of a triangle's bounding box and divides twice per pixel for the texel;
// this walks one span per row and steps the texel as a quotient and a remainder.
//
// What this does not reproduce is handed back to the caller, in drawing order, for SDL to
// draw: pairs SDL turns into a copy of a rectangle, triangles whose corners differ in colour,
// and triangles too large for SDL's 32-bit arithmetic or reaching past the texture's edge.
class TexturedTriangleBlitter {
public:
    // The texture's pixels: `width` x `height` ARGB8888, rows packed.
    struct Source {
        const std::uint32_t* pixels = nullptr;
        int width = 0;
        int height = 0;
    };

    // Receives what SDL must draw itself: `indexCount` (3 or 6) indices into `vertices`, to be
    // passed to SDL_RenderGeometry as they are, and drawn before the next triangle here.
    using Handoff = void (*)(void* context, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                             int indexCount);

    // True when Draw can write to `surface`: 4 bytes a pixel, 8-bit channels (alpha or none),
    // pixels present.
    [[nodiscard]] static bool CanBlit(const SDL_Surface* surface);

    // Draws `vertices` (three per triangle) from `source` into `surface`, leaving alone every
    // pixel outside `clip`, which the caller has already cut to the surface. False, with
    // nothing drawn or handed off, when SDL would refuse the whole call (a texture coordinate
    // outside 0..1, or a vertex count not a multiple of three); SDL must then be given it.
    // The caller locks the surface if it must be locked.
    static bool Draw(SDL_Surface* surface, const SDL_Rect& clip, const Source& source,
                     std::span<const SDL_Vertex> vertices, Handoff handoff, void* context);

private:
    // Draws one triangle; false (nothing drawn) when it must be SDL's.
    static bool Triangle(SDL_Surface* surface, const SDL_Rect& clip, const Source& source, const SDL_Vertex& v0,
                         const SDL_Vertex& v1, const SDL_Vertex& v2);
};

}  // namespace engine
