/*
 * Checks that double-to-int conversion and int addition stop at the ends of the int range instead
 * of wrapping, and that NaN converts to 0.
 */
#include "Utilities/Saturation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Velt::Game::Saturation;

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

TEST(Saturation, ValuesPastEitherEndStopAtItAndNaNIsZero) {
    struct Case {
        double value;
        int expected;
    };
    // 2^31 is what a float output just past the range reads as; -2^31 is still in range.
    for (const Case& c : {Case{0.0, 0}, Case{-7.0, -7}, Case{2147483647.0, kMax}, Case{2147483648.0, kMax}, Case{1e30, kMax},
                          Case{-2147483648.0, kMin}, Case{-2147483649.0, kMin}, Case{-1e30, kMin},
                          Case{std::numeric_limits<double>::infinity(), kMax}, Case{std::nan(""), 0}}) {
        EXPECT_EQ(Saturation::ToInt32(c.value), c.expected) << c.value;
    }
}

TEST(Saturation, SumsPastTheRangeStopAtItsEnds) {
    EXPECT_EQ(Saturation::Add(kMax, 1), kMax);
    // Lands exactly on the maximum, (2147483647 - 5) + 5, so the result is right without any
    // clamping.
    EXPECT_EQ(Saturation::Add(kMax - 5, 5), kMax);
    EXPECT_EQ(Saturation::Add(kMin, -1), kMin);
    // The two extremes cancel to -2147483648 + 2147483647 = -1, which is in range and must come
    // back exact in either argument order.
    EXPECT_EQ(Saturation::Add(kMin, kMax), -1);
    EXPECT_EQ(Saturation::Add(kMax, kMin), -1);
}

}  // namespace
