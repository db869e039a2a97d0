/*
 * A plain value type of four floats whose helpers return new colours and leave the original
 * unchanged; nothing here clamps a channel.
 */
#pragma once

#include <cstdint>

namespace engine {

// Linear RGBA colour, each channel 0..1. Authored as [r, g, b] or [r, g, b, a] or "#rrggbb[aa]".
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}

    [[nodiscard]] constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    // Alpha is kept, so scaling changes brightness but not opacity; k above 1 can push channels
    // past 1.
    [[nodiscard]] constexpr Color Scaled(float k) const { return {r * k, g * k, b * k, a}; }
    [[nodiscard]] static constexpr Color FromBytes(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                                   std::uint8_t alpha = 255) {
        // Dividing by 255 maps 51 to 0.2 and 255 to exactly 1.
        return {red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f};
    }

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    // Compares channels exactly, with no tolerance for rounding.
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

}  // namespace engine
