#include "Utilities/Extensions.h"

#include "Utilities/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using Velt::Game::Extensions;

TEST(ExtensionsKiloFormat, AbbreviatesAtEveryThreshold) {
    const struct {
        int num;
        const char* expected;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1K"},
        {1005, "1.01K"},             // 1.005f keeps the digits 1.005000
        {1234, "1.23K"},
        {1010, "1.01K"},
        {1100, "1.1K"},              // a trailing zero decimal is dropped
        {1995, "2K"},                // rounds up into the next whole
        {9995, "10K"},               // 9.995f is 9.99499989 but reads 9.995000 on 7 digits
        {10005, "10.01K"},
        {10050, "10.05K"},
        {99995, "100K"},
        {9999, "10K"},
        {10000, "10K"},
        {12345, "12.35K"},
        {99999, "100K"},
        {100000, "100K"},
        {100500, "101K"},
        {100499, "100K"},
        {123456, "123K"},
        {999499, "999K"},
        {999500, "1,000K"},
        {999999, "1,000K"},
        {1000000, "1M"},
        {1500000, "1M"},             // whole millions only
        {9999999, "9M"},
        {10000000, "10M"},
        {99999999, "99M"},
        {100000000, "100M"},
        {2147483647, "2,147M"},
        {123456789, "123M"},
        {-1, "-1"},
        {-5, "-5"},
        {-1000, "-1,000"},
        {-1000000, "-1,000,000"},
        {-1234, "-1,234"},
        {-999999, "-999,999"},
        {std::numeric_limits<int>::min(), "-2,147,483,648"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Extensions::KiloFormat(c.num), c.expected) << c.num;
    }
}

// The general pattern formatter is the reference: the label of every amount up to a million, a
// stride through the millions and the negatives near zero must read as the patterns write it.
std::string ThroughPatterns(int num) {
    using Velt::Game::NumberFormat;
    if (num >= 100000000) return NumberFormat::Custom(num / 1000000, "#,0M");
    if (num >= 10000000) return NumberFormat::Custom(num / 1000000, "0.#") + "M";
    if (num >= 1000000) return NumberFormat::Custom(num / 1000000, "#.##") + "M";
    const float thousands = static_cast<float>(num) / 1000.0f;
    if (num >= 100000) return NumberFormat::Custom(thousands, "#,0K");
    if (num >= 10000) return NumberFormat::Custom(thousands, "0.##") + "K";
    if (num >= 1000) return NumberFormat::Custom(thousands, "#.##") + "K";
    return NumberFormat::Custom(num, "#,0");
}

TEST(ExtensionsKiloFormat, ReadsAsTheNumberPatternsWriteIt) {
    int mismatches = 0;
    auto check = [&](int num) {
        const std::string expected = ThroughPatterns(num);
        const std::string actual = Extensions::KiloFormat(num);
        if (actual != expected && ++mismatches <= 10) ADD_FAILURE() << num << ": " << actual << " != " << expected;
    };
    for (int num = -20000; num <= 1000000; ++num) check(num);
    for (long long num = 1000000; num <= std::numeric_limits<int>::max(); num += 999983) check(static_cast<int>(num));
    for (int num : {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), std::numeric_limits<int>::min() + 1}) check(num);
    EXPECT_EQ(mismatches, 0);
}

TEST(ExtensionsProportionate, MapsOneRangeOntoAnotherWithoutClamping) {
    const struct {
        float s, a1, a2, b1, b2;
        float expected;
    } cases[] = {
        {5.0f, 0.0f, 10.0f, 0.0f, 100.0f, 50.0f},
        {0.0f, 0.0f, 10.0f, 20.0f, 40.0f, 20.0f},
        {10.0f, 0.0f, 10.0f, 20.0f, 40.0f, 40.0f},
        {15.0f, 0.0f, 10.0f, 0.0f, 100.0f, 150.0f},     // beyond a2
        {-5.0f, 0.0f, 10.0f, 0.0f, 100.0f, -50.0f},     // below a1
        {2.5f, 0.0f, 10.0f, 1.0f, 0.0f, 0.75f},         // falling target range
        {3.0f, 4.0f, 2.0f, 0.0f, 10.0f, 5.0f},          // falling source range
        // Multiplying before dividing gives exactly 1.25; dividing first gives 1.2500001.
        {1.0f, 0.0f, 6.0f, 0.1f, 7.0f, 1.25f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Extensions::Proportionate(c.s, c.a1, c.a2, c.b1, c.b2), c.expected)
            << c.s << " in [" << c.a1 << ", " << c.a2 << "] onto [" << c.b1 << ", " << c.b2 << "]";
    }
    EXPECT_TRUE(std::isinf(Extensions::Proportionate(1.0f, 2.0f, 2.0f, 0.0f, 1.0f)));
}

TEST(ExtensionsProportionate, IntegerOverloadConvertsToFloatFirst) {
    EXPECT_EQ(Extensions::Proportionate(5, 0.0f, 10.0f, 0.0f, 100.0f), 50.0f);
    EXPECT_EQ(Extensions::Proportionate(-3, 0.0f, 1.0f, 0.0f, 2.0f), -6.0f);
    // 16,777,217 has no float of its own and becomes 16,777,216 before the arithmetic.
    EXPECT_EQ(Extensions::Proportionate(16777217, 16777216.0f, 16777218.0f, 0.0f, 2.0f), 0.0f);
}

}  // namespace
