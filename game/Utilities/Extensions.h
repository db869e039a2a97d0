#pragma once

#include <string>

namespace Velt::Game {

// Small shared helpers for labels and value mapping.
struct Extensions {
    Extensions() = delete;

    // A short label for a resource amount or price, as every balance and price label shows it:
    //   100,000,000 and up      whole millions (truncated) grouped:  2,147,483,647 -> "2,147M"
    //   1,000,000 to 99,999,999 whole millions (truncated):          1,500,000 -> "1M", 99,999,999 -> "99M"
    //   100,000 to 999,999      thousands as a float, rounded whole: 100,500 -> "101K", 999,999 -> "1,000K"
    //   10,000 to 99,999        thousands as a float, <= 2 decimals: 12,345 -> "12.35K", 99,999 -> "100K"
    //   1,000 to 9,999          thousands as a float, <= 2 decimals: 1,234 -> "1.23K", 9,999 -> "10K"
    //   below 1,000 (negatives included) the number grouped:      999 -> "999", -1,234 -> "-1,234"
    // The thousands are num / 1000 in single precision and round on their 7 significant digits
    // with halves away from zero, as NumberFormat::Custom rounds, so 1,005 gives "1.01K".
    // Allocates nothing: every label fits in the string's own buffer.
    [[nodiscard]] static std::string KiloFormat(int num);

    // Maps s from the range [a1, a2] onto [b1, b2]: (s - a1) * (b2 - b1) / (a2 - a1) + b1, in
    // single precision and in that order. Nothing is clamped: values outside [a1, a2] map
    // outside [b1, b2]. a1 == a2 divides by zero (an infinity or NaN).
    [[nodiscard]] static float Proportionate(float s, float a1, float a2, float b1, float b2);
    // The same after converting s to float (nearest float for magnitudes above 2^24).
    [[nodiscard]] static float Proportionate(int s, float a1, float a2, float b1, float b2);
};

}  // namespace Velt::Game
