/*
 * Checks table by table how a double is rounded to an int and how base * growth^i becomes an int.
 * Each row is one independent call, and the streamed message names the inputs of a failing row.
 */
#include "Utilities/GeneratorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Velt::Game::GeneratorMath;

// Ties pick the even neighbour, so 1.5 and 2.5 both give 2. Values past either end of int stop at
// that end, and NaN gives 0.
TEST(GeneratorMathRoundToEven, HalvesGoToTheEvenNeighbourAndTheRangeSaturates) {
    const struct {
        double value;
        int expected;
    } cases[] = {
        {2.5, 2},     {3.5, 4},     {-2.5, -2},   {-3.5, -4},  {0.5, 0},    {1.5, 2},
        {337.5, 338}, {2.4999, 2},  {2.5001, 3},  {-0.4, 0},   {-1.6, -2},  {7.0, 7},
        {2147483647.0, 2147483647}, {2147483647.4, 2147483647}, {1e12, 2147483647},
        {-2147483648.0, -2147483648}, {-1e12, -2147483647 - 1},
        {std::numeric_limits<double>::infinity(), 2147483647},
        {std::nan(""), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GeneratorMath::RoundToEven(c.value), c.expected) << c.value;
    }
}

// 100 * 1.5^3 is 337.5, a tie that rounds to the even 338; 1000 * 10^9 is 1e12 and stops at the
// int maximum.
TEST(GeneratorMathGeometricTerm, ComputesTheTermInSinglePrecisionThenRounds) {
    const struct {
        float base, growth;
        int i;
        int expected;
    } cases[] = {
        {100.0f, 1.5f, 0, 100},
        {100.0f, 1.5f, 3, 338},   // 337.5
        {5.0f, 0.5f, 1, 2},       // 2.5
        {5.0f, 0.5f, 2, 1},       // 1.25
        {0.0f, 7.0f, 5, 0},
        // 0.1f * 5 is 0.50000000745 exactly but 0.5f in single precision: the half goes to 0.
        {0.1f, 5.0f, 1, 0},
        {10.0f, 1.1f, 0, 10},     // growth^0 is 1 whatever the growth
        {1000.0f, 10.0f, 9, 2147483647},  // beyond the 32-bit range
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GeneratorMath::GeometricTerm(c.base, c.growth, c.i), c.expected) << c.base << " * " << c.growth << "^" << c.i;
    }
}

}  // namespace
