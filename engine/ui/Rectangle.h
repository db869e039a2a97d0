#pragma once

#include "engine/core/Math.h"

namespace engine {

// An axis-aligned rectangle: corner (x, y) and size. Which corner (x, y) is depends on the
// space: in RectTransform space y grows up and (x, y) is the bottom-left corner; in top-left
// screen space (drawing) y grows down and (x, y) is the top-left corner.
struct Rectangle {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    [[nodiscard]] Vector2 Min() const { return {x, y}; }
    [[nodiscard]] Vector2 Max() const { return {x + width, y + height}; }
    [[nodiscard]] Vector2 Size() const { return {width, height}; }
    [[nodiscard]] Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Min edges inclusive, max edges exclusive, so neighbouring rectangles never share a point.
    [[nodiscard]] bool Contains(const Vector2& p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }

    friend bool operator==(const Rectangle&, const Rectangle&) = default;
};

}  // namespace engine
