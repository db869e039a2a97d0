#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace Velt::Game {

// 32-bit arithmetic the game leaves unguarded (balances, delivered output, generated tables)
// saturates at the range's ends instead of overflowing; this is the one place that says how.
struct Saturation {
    Saturation() = delete;

    // `value` as a 32-bit signed integer: beyond the range the nearer end, NaN 0. It neither
    // rounds nor truncates a fraction away: callers decide that first.
    [[nodiscard]] static int ToInt32(double value) {
        if (std::isnan(value)) return 0;
        if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
        if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
        return static_cast<int>(value);
    }

    // a + b, saturating.
    [[nodiscard]] static int Add(int a, int b) { return ToInt32(static_cast<double>(a) + static_cast<double>(b)); }
};

}  // namespace Velt::Game
