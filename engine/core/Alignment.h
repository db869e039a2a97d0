#pragma once

namespace engine {

// Where content sits inside its box: vertical part first (upper, middle, lower), then the
// horizontal part (left, centre, right). Texts, layout groups and the renderer share it.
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
[[nodiscard]] constexpr int HorizontalPart(Alignment alignment) { return static_cast<int>(alignment) % 3 - 1; }
// -1 for upper, 0 for middle, +1 for lower.
[[nodiscard]] constexpr int VerticalPart(Alignment alignment) { return static_cast<int>(alignment) / 3 - 1; }

}  // namespace engine
