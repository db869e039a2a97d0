#pragma once

#include <SDL2/SDL_rect.h>

#include "engine/core/Alignment.h"
#include "engine/core/Math.h"

namespace engine {

// The rectangle of `size` placed in `box` (screen pixels, y down) as `alignment` says. Content
// larger than the box overhangs it evenly for centred parts and away from the anchored edge
// otherwise.
[[nodiscard]] SDL_FRect AlignInBox(const Vector2& size, const SDL_FRect& box, Alignment alignment);

}  // namespace engine
