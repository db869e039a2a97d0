#pragma once

#include <SDL2/SDL_rect.h>

#include "engine/core/Math.h"

namespace engine {

// Where content sits inside its box: vertical part first (upper, middle, lower), then the
// horizontal part (left, centre, right).
enum class Alignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// -1 for left, 0 for centre, +1 for right.
[[nodiscard]] int HorizontalPart(Alignment alignment);
// -1 for upper, 0 for middle, +1 for lower.
[[nodiscard]] int VerticalPart(Alignment alignment);

// The rectangle of `size` placed in `box` (screen pixels, y down) as `alignment` says. Content
// larger than the box overhangs it evenly for centred parts and away from the anchored edge
// otherwise.
[[nodiscard]] SDL_FRect AlignInBox(const Vector2& size, const SDL_FRect& box, Alignment alignment);

}  // namespace engine
