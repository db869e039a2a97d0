#pragma once

#include <cstdint>

#include <SDL2/SDL.h>

namespace engine {

// Copies ARGB8888 pixels carrying their own alpha onto a 32-bit RGB surface, putting down
// exactly the pixels SDL's software renderer gives when it copies a blended texture of those
// pixels unscaled and unmodulated on x86: a pixel of alpha 0 leaves the surface alone, one of
// alpha 255 replaces it, and any other mixes each channel as (s * a >> 8) + (d * (255 - a) >> 8),
// the alpha channel as (a * 255 >> 8) + (d * (255 - a) >> 8).
//
// SDL mixes one pixel at a time; this mixes eight at a time where the processor has AVX2
// (one at a time elsewhere), which is what makes panels of soft shadows and translucent fills
// cheap enough to draw every frame.
class AlphaBlitter {
public:
    // Pixels to copy from: `width` x `height`, rows `pitch` pixels apart.
    struct Source {
        const std::uint32_t* pixels = nullptr;
        int width = 0;
        int height = 0;
        int pitch = 0;
        // Columns [runFrom, runTo) of every row are one pixel repeated (as a stretched strip
        // is), which Blit then mixes as a run; empty when not known.
        int runFrom = 0;
        int runTo = 0;
    };

    // Target pixels that opaque drawing will cover afterwards, which a blit may leave alone:
    // the union of two rectangles crossing each other, as a rounded panel's solid middle is.
    struct Cover {
        SDL_Rect across{0, 0, 0, 0};
        SDL_Rect down{0, 0, 0, 0};
    };

    // True when Blit can write to `target` (ARGB8888, or RGB888 whose unused byte gets what
    // alpha would, as SDL's blitter does; pixels present).
    [[nodiscard]] static bool CanBlit(const SDL_Surface* target);

    // Copies the `w` x `h` block of `source` at (`sx`, `sy`) to (`x`, `y`) of `target`, leaving
    // alone every target pixel outside `clip` (and outside the target). Parts of the block
    // outside the source are not drawn, nor need pixels inside `cover`. The caller locks the
    // surface if it must be locked.
    static void Blit(const Source& source, int sx, int sy, int w, int h, SDL_Surface* target, int x, int y,
                     const SDL_Rect& clip, const Cover* cover = nullptr);

    // A 9-slice of `source` (square, `corner`-pixel corners, the straight strips and the centre
    // between them repeated rather than stretched) over `box` of `target`, row by row so each
    // row of the target is visited once. `skipCentre` leaves the centre out. The box must hold
    // two whole corners each way; `clip` and `cover` as for Blit.
    static void BlitNineSlice(const Source& source, int corner, const SDL_Rect& box, bool skipCentre, SDL_Surface* target,
                              const SDL_Rect& clip, const Cover* cover = nullptr);

    // One pixel as Blit mixes it (what it does where there is no AVX2).
    [[nodiscard]] static std::uint32_t Mix(std::uint32_t source, std::uint32_t target);
};

}  // namespace engine
