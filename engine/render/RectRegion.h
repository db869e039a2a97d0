#pragma once

#include <vector>

#include <SDL2/SDL.h>

namespace engine {

// A set of pixels kept as disjoint rectangles: what is left of one rectangle after others are
// cut out of it. Storage is kept from use to use, so a frame that cuts as many pieces as an
// earlier one allocates nothing.
class RectRegion {
public:
    void Clear() { _rects.clear(); }
    // The region becomes `rect` (nothing if it is empty).
    void Set(const SDL_Rect& rect);
    [[nodiscard]] bool Empty() const { return _rects.empty(); }
    [[nodiscard]] const std::vector<SDL_Rect>& Rects() const { return _rects; }

    // Cuts `rect` out of the region.
    void Subtract(const SDL_Rect& rect);
    // Cuts `rect` out of the region, appending to `taken` the pieces it cut (disjoint, their
    // union the region's part inside `rect`).
    void Take(const SDL_Rect& rect, std::vector<SDL_Rect>& taken);

private:
    void Cut(const SDL_Rect& rect, std::vector<SDL_Rect>* taken);

    std::vector<SDL_Rect> _rects;
    std::vector<SDL_Rect> _scratch;
};

}  // namespace engine
