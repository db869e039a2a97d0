#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace engine {

// How a piece of text looks. Colours can change every frame at no cost: the rendered glyphs are
// cached by font, size, wrapping and text only, and tinted when drawn.
struct TextStyle {
    // Font file; a relative path resolves against the font cache's root (the content folder).
    std::string font = "fonts/DejaVuSans.ttf";
    // Point size; at 72 dpi a point is a pixel, so this is the line height's scale in pixels.
    int size = 32;
    Color color = Color::White();
    // A drop shadow drawn under the text, offset in pixels (y down); none while its alpha is 0.
    Color shadowColor = Color::Clear();
    Vector2 shadowOffset{0.0f, 3.0f};
    // Breaks lines at word boundaries to fit the box's width; explicit "\n" always breaks.
    bool wrap = false;
};

}  // namespace engine
