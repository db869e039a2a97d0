#pragma once

#include <algorithm>

#include <SDL2/SDL_pixels.h>

#include "engine/core/Color.h"

namespace engine {

// A colour as SDL's bytes, channels clamped to 0..1 and rounded.
[[nodiscard]] inline SDL_Color ToSdlColor(const Color& c) {
    const auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

}  // namespace engine
