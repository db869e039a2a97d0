/*
 * Checks the generator at three levels: raw bits against known sequences, the static mappings from
 * bits to floats at chosen inputs, and drawn ints and floats for their bounds and spread. All
 * seeds are fixed, so each run draws the same numbers and a missed tolerance points to a changed
 * generator or mapping, not to chance. A change in how many bits a draw uses can also shift the
 * later results.
 */
#include "engine/services/Random.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

using engine::Random;

TEST(RandomTest, SequenceMatchesTheReferenceGenerator) {
    // xoshiro256** seeded with splitmix64, computed independently from the published algorithms.
    struct Case {
        std::uint64_t seed;
        std::vector<std::uint64_t> bits;
    };
    const std::vector<Case> cases = {
        {0, {0x99ec5f36cb75f2b4ull, 0xbf6e1f784956452aull, 0x1a5f849d4933e6e0ull, 0x6aa594f1262d2d2cull}},
        {42, {0x15780b2e0c2ec716ull, 0x6104d9866d113a7eull, 0xae17533239e499a1ull, 0xecb8ad4703b360a1ull}},
    };
    for (const Case& c : cases) {
        Random random(c.seed);
        for (std::uint64_t expected : c.bits) EXPECT_EQ(random.NextBits(), expected) << "seed " << c.seed;
        // Four values have been drawn by now, so reseeding must discard the advanced state to give
        // the first value again.
        random.Seed(c.seed);
        EXPECT_EQ(random.NextBits(), c.bits.front()) << "Seed restarts the sequence";
    }
}

TEST(RandomTest, IntRangeStaysInBoundsAndReachesEveryValue) {
    struct Case {
        int min;
        int max;
        int expectedDistinct;  // values seen in the draws
    };
    // The upper bound is excluded: {0, 10} has 10 values and {7, 8} only 7. An empty or reversed
    // range, such as {5, 5} or {5, 3}, gives min.
    const std::vector<Case> cases = {
        {0, 10, 10}, {-5, 5, 10}, {7, 8, 1}, {5, 5, 1}, {5, 3, 1}, {INT_MIN, INT_MIN + 3, 3},
    };
    Random random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("[{}, {})", c.min, c.max));
        std::vector<int> seen;
        // With at most 10 possible values, 2000 draws leave practically no chance of missing one.
        for (int i = 0; i < 2000; ++i) {
            const int value = random.Range(c.min, c.max);
            if (c.max > c.min) {
                ASSERT_GE(value, c.min);
                ASSERT_LT(value, c.max);
            } else {
                ASSERT_EQ(value, c.min);
            }
            if (std::find(seen.begin(), seen.end(), value) == seen.end()) seen.push_back(value);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.expectedDistinct);
    }
    // This span is 4294967295, too wide for an int, so max - min must not be computed in int.
    for (int i = 0; i < 1000; ++i) {
        const int value = random.Range(INT_MIN, INT_MAX);
        ASSERT_LT(value, INT_MAX);
    }
}

TEST(RandomTest, IntRangeIsRoughlyUniform) {
    Random random(2024);
    const int buckets = 12;
    const int draws = 120000;
    std::vector<int> counts(buckets, 0);
    for (int i = 0; i < draws; ++i) ++counts[static_cast<std::size_t>(random.Range(0, buckets))];
    // 120000 draws over 12 buckets give 10000 each, and the tolerance is 500, or 5 percent.
    for (int count : counts) EXPECT_NEAR(count, draws / buckets, draws / buckets / 20);
}

TEST(RandomTest, UnitMappingReachesBothEnds) {
    EXPECT_EQ(Random::UnitFromBits(0), 0.0f);
    // Both ends are included, so the 24-bit value is scaled by 0xFFFFFF and not by 0x1000000,
    // which would stop short of 1.
    EXPECT_EQ(Random::UnitFromBits(0xFFFFFF), 1.0f);
    EXPECT_EQ(Random::UnitFromBits(0xFF000000u), 0.0f) << "bits above the 24th are ignored";
    EXPECT_LT(Random::UnitFromBits(0xFFFFFE), 1.0f);
    EXPECT_GT(Random::UnitFromBits(1), 0.0f);
    EXPECT_NEAR(Random::UnitFromBits(0x800000), 0.5f, 1e-6f);

    struct Case {
        float min;
        float max;
    };
    const std::vector<Case> cases = {{0.1f, 0.7f}, {-3.3f, 1e6f}, {2.0f, -2.0f}, {1e-7f, 3e38f}, {5.0f, 5.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} .. {}", c.min, c.max));
        EXPECT_EQ(Random::RangeAt(c.min, c.max, 0.0f), c.min);
        // Exact equality matters here: min + (max - min) * t can miss max by rounding when the two
        // differ much in size.
        EXPECT_EQ(Random::RangeAt(c.min, c.max, 1.0f), c.max);
        const float lo = std::min(c.min, c.max);
        const float hi = std::max(c.min, c.max);
        // The step of 65537 gives 256 inputs from 0 to 16711935 and changes high and low bits
        // together.
        for (std::uint32_t bits = 0; bits <= 0xFFFFFF; bits += 0x10001) {
            const float value = Random::RangeAt(c.min, c.max, Random::UnitFromBits(bits));
            ASSERT_GE(value, lo);
            ASSERT_LE(value, hi);
        }
    }
}

TEST(RandomTest, FloatDrawsStayInBoundsAndSpreadEvenly) {
    Random random(99);
    double sum = 0.0;
    int low = 0;
    const int draws = 100000;
    for (int i = 0; i < draws; ++i) {
        const float value = random.Value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        sum += value;
        if (value < 0.25f) ++low;
        const float ranged = random.Range(-2.0f, 3.0f);
        ASSERT_GE(ranged, -2.0f);
        ASSERT_LE(ranged, 3.0f);
    }
    EXPECT_NEAR(sum / draws, 0.5, 0.01);
    // A quarter of the draws, 25000, should fall below 0.25, give or take 1000.
    EXPECT_NEAR(low, draws / 4, draws / 100);
}

TEST(RandomTest, EqualSeedsGiveEqualSequencesAndDifferentSeedsDiffer) {
    Random a(5);
    Random b(5);
    Random c(6);
    int differences = 0;
    for (int i = 0; i < 100; ++i) {
        const int fromA = a.Range(0, 1000);
        EXPECT_EQ(fromA, b.Range(0, 1000));
        EXPECT_EQ(a.Range(-1.0f, 1.0f), b.Range(-1.0f, 1.0f));
        if (fromA != c.Range(0, 1000)) ++differences;
        // The result is not needed. The call keeps c at the same place in its sequence as a, so
        // the int draws are compared like with like.
        c.Range(-1.0f, 1.0f);
    }
    EXPECT_GT(differences, 90);
}

}  // namespace
