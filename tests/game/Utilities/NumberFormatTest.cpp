/*
 * Fixes the exact text that NumberFormat produces through its four routes: Custom patterns, Fixed
 * decimals, Padded integers and General round-trip text. The routes deliberately disagree on
 * rounding: Custom first reduces a float to seven significant digits or a double to fifteen and
 * rounds halves away from zero, while Fixed rounds the stored binary value with halves to even.
 * Each table row is one call compared as a whole string, so signs, separators and trailing zeros
 * count too.
 */
#include "Utilities/NumberFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

using Velt::Game::NumberFormat;

// Streaming and comparing go through the formatted text, because a NaN never compares equal, even
// to itself.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The type of the value field decides the precision under test, so the float, double and integer
// tables each need a struct of their own; a shared double field would lose the seven-digit
// behaviour.
struct FloatPatternCase {
    float value;
    NumberFormat::Pattern pattern;
    const char* expected;
};

// A 0 in the pattern forces a digit and a # shows one only if it is needed, so 0.5 is ".5" under
// "#.##" and zero is empty. Rounding comes before grouping: 999.999 becomes 1000 and then
// "1,000K". The K is plain text and does not divide the value.
TEST(NumberFormatCustom, FloatsRoundOnTheirSevenSignificantDigits) {
    const FloatPatternCase cases[] = {
        {1234567.0f, "#,0", "1,234,567"},
        {999.0f, "#,0", "999"},
        {0.4f, "#,0", "0"},
        {0.5f, "#,0", "1"},          // a 5 rounds away from zero
        {2.5f, "#,0", "3"},
        {-2.5f, "#,0", "-3"},
        {100.5f, "#,0K", "101K"},
        {999.999f, "#,0K", "1,000K"},
        {12345678.0f, "#,0", "12,345,680"},  // only seven digits survive
        {-0.4f, "#,0", "-0"},        // negative values keep their sign
        {12.345f, "0.##", "12.35"},
        {1.005f, "0.##", "1.01"},    // stored as 1.0049999952, but its seven digits end in 5
        {0.125f, "0.##", "0.13"},
        {2.0f, "0.##", "2"},
        {2.1f, "0.##", "2.1"},
        {0.001f, "0.##", "0"},
        {0.005f, "0.##", "0.01"},
        {99.999f, "0.##", "100"},
        {-1.5f, "0.##", "-1.5"},
        {1.234f, "#.##", "1.23"},
        {9.999f, "#.##", "10"},
        {0.5f, "#.##", ".5"},        // no forced integer digit
        {0.0f, "#.##", ""},
        {2.25f, "0.#", "2.3"},
        {9.96f, "0.#", "10"},
        {1.0f, "0.00", "1.00"},
        {1.5f, "00.0#", "01.5"},
        {-5.0f, "$#,0", "-$5"},      // the sign goes before the prefix
        {1234.5f, "#,0.0 Spice", "1,234.5 Spice"},
        {kNaN, "#,0", "NaN"},
        {kInfinity, "0.##", "Infinity"},
        {-kInfinity, "0.##", "-Infinity"},
    };
    for (const FloatPatternCase& c : cases) {
        EXPECT_EQ(NumberFormat::Custom(c.value, c.pattern), c.expected) << "value " << c.value;
    }
}

struct DoublePatternCase {
    double value;
    NumberFormat::Pattern pattern;
    const char* expected;
};

// 0.1 + 0.2 is stored as slightly more than 0.3, but its first fifteen digits read
// 0.300000000000000, so no stray decimals appear. The eighteen-digit value keeps fifteen digits,
// rounds up to ...346 and is filled out with zeros.
TEST(NumberFormatCustom, DoublesRoundOnTheirFifteenSignificantDigits) {
    const DoublePatternCase cases[] = {
        {0.1 + 0.2, "0.##", "0.3"},
        {1.005, "0.##", "1.01"},     // stored as 1.00499999999999989
        {1234567.891, "#,0.00", "1,234,567.89"},
        {123456789012345678.0, "#,0", "123,456,789,012,346,000"},
        {-0.125, "0.##", "-0.13"},
    };
    for (const DoublePatternCase& c : cases) {
        EXPECT_EQ(NumberFormat::Custom(c.value, c.pattern), c.expected) << "value " << c.value;
    }
}

struct IntegerPatternCase {
    std::int64_t value;
    NumberFormat::Pattern pattern;
    const char* expected;
};

// Integers must not pass through a double on the way: 9007199254740993 is 2^53 + 1 and would come
// out ending in 992.
TEST(NumberFormatCustom, IntegersAreExact) {
    const IntegerPatternCase cases[] = {
        {0, "#,0", "0"},
        {999, "#,0", "999"},
        {1000, "#,0", "1,000"},
        {-1234, "#,0", "-1,234"},
        {std::numeric_limits<int>::max(), "#,0", "2,147,483,647"},
        {std::numeric_limits<int>::min(), "#,0", "-2,147,483,648"},
        {9007199254740993, "#,0", "9,007,199,254,740,993"},  // not representable as a double
        {0, "#.##", ""},
        {5, "0.#", "5"},
        {5, "0.00", "5.00"},
        {2147, "#,0M", "2,147M"},
        {42, "0000", "0042"},
    };
    for (const IntegerPatternCase& c : cases) {
        EXPECT_EQ(NumberFormat::Custom(c.value, c.pattern), c.expected) << "value " << c.value;
    }
    // The int overload is the one plain int arguments pick.
    EXPECT_EQ(NumberFormat::Custom(-5, "#,0"), "-5");
}

// Problem returns null for a usable pattern and a non-null explanation otherwise. Letters may
// surround the digits as plain text, as in "$ #,0.00 each", but "0e0" and "0K0" are refused
// because digits resume after the letter.
TEST(NumberFormatPattern, AcceptsTheSupportedSubsetAndExplainsTheRest) {
    const char* accepted[] = {"#,0", "0.##", "#.##", "0.#", "#,0K", "#,0M", "$ #,0.00 each", ".##", "00.0#", "#,##0"};
    for (const char* text : accepted) {
        EXPECT_EQ(NumberFormat::Pattern::Problem(text), nullptr) << text;
    }
    const char* refused[] = {"", "K", "0,", "#,0,", ",0", "0.", "0%", "0.0E+0", "0e0", "0K0", "0;-0",
                             "\\#0", "'x'0", "0.0,0", "0\xE2\x80\xB0"};
    for (const char* text : refused) {
        EXPECT_NE(NumberFormat::Pattern::Problem(text), nullptr) << text;
    }
}

struct FixedCase {
    double value;
    int decimals;
    const char* expected;
};

// An exact tie goes to the even digit: 0.25 gives 0.2 and 0.75 gives 0.8, and 0.125 to two places
// gives 0.12 where Custom gives 0.13. A negative value that rounds to zero keeps its sign.
TEST(NumberFormatFixed, RoundsTheExactValueWithHalvesToEven) {
    const FixedCase cases[] = {
        {0.5, 1, "0.5"},
        {2.0, 1, "2.0"},
        {120.0, 1, "120.0"},
        {-0.25, 1, "-0.2"},
        {0.25, 1, "0.2"},
        {0.75, 1, "0.8"},
        {-0.04, 1, "-0.0"},
        {2.5, 0, "2"},
        {3.5, 0, "4"},
        {0.125, 2, "0.12"},
        {1e10, 1, "10000000000.0"},
        {1.0, -3, "1"},              // negative decimals count as none
    };
    for (const FixedCase& c : cases) {
        EXPECT_EQ(NumberFormat::Fixed(c.value, c.decimals), c.expected) << c.value << " F" << c.decimals;
    }
}

// A value that looks like a tie in source is often not one once stored: 0.35f lies just below and
// goes down, 0.05f lies just above and goes up.
TEST(NumberFormatFixed, FloatsUseTheirStoredValueAndIntegersGetZeroDecimals) {
    const struct {
        float value;
        int decimals;
        const char* expected;
    } floats[] = {
        {0.35f, 1, "0.3"},           // stored as 0.3499999940
        {0.05f, 1, "0.1"},           // stored as 0.0500000007
        {1.005f, 2, "1.00"},         // unlike Custom, which sees 1.005000
        {kNaN, 1, "NaN"},
        {-kInfinity, 1, "-Infinity"},
    };
    for (const auto& c : floats) {
        EXPECT_EQ(NumberFormat::Fixed(c.value, c.decimals), c.expected) << c.value << " F" << c.decimals;
    }
    EXPECT_EQ(NumberFormat::Fixed(120, 1), "120.0");
    EXPECT_EQ(NumberFormat::Fixed(-3, 2), "-3.00");
    // 16777217 is 2^24 + 1, which a float cannot hold; a detour through float would print
    // 16777216.
    EXPECT_EQ(NumberFormat::Fixed(std::int64_t{16777217}, 0), "16777217");
}

// The digit count is a minimum that leaves out the sign: -12 to four digits is "-0012", and 12345
// is not cut. Zero still prints one digit when none are requested.
TEST(NumberFormatPadded, PadsTheMagnitudeToTheRequestedDigits) {
    const struct {
        std::int64_t value;
        int digits;
        const char* expected;
    } cases[] = {
        {12, 4, "0012"},
        {12345, 4, "12345"},
        {-12, 4, "-0012"},
        {0, 4, "0000"},
        {0, 0, "0"},
        {7, 1, "7"},
        {std::numeric_limits<int>::min(), 4, "-2147483648"},
        {1234567890123, 15, "001234567890123"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberFormat::Padded(c.value, c.digits), c.expected) << c.value << " D" << c.digits;
    }
    EXPECT_EQ(NumberFormat::Padded(12, 4), "0012");
}

// The text has just enough digits to read back as the same float. 123456789 is stored as
// 123456792, and "123456790" already identifies it. Exponent form begins at 1E+09 on the large
// side and by 1E-05 on the small side.
TEST(NumberFormatGeneral, FloatsGetTheirShortestRoundTripText) {
    const struct {
        float value;
        const char* expected;
    } cases[] = {
        {2.5f, "2.5"},
        {30.0f, "30"},
        {0.1f, "0.1"},
        {1.0f / 3.0f, "0.33333334"},
        {-1.5f, "-1.5"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {100000000.0f, "100000000"},
        {123456789.0f, "123456790"},
        {1e9f, "1E+09"},
        {1.5e10f, "1.5E+10"},
        {std::numeric_limits<float>::max(), "3.4028235E+38"},
        {kNaN, "NaN"},
        {kInfinity, "Infinity"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberFormat::General(c.value), c.expected) << c.expected;
    }
}

TEST(NumberFormatGeneral, IntegersArePlainDecimal) {
    EXPECT_EQ(NumberFormat::General(0), "0");
    EXPECT_EQ(NumberFormat::General(-5), "-5");
    EXPECT_EQ(NumberFormat::General(std::numeric_limits<int>::max()), "2147483647");
    // The smallest 64-bit value has no positive counterpart, so negating it as a signed number to
    // get its digits would overflow.
    EXPECT_EQ(NumberFormat::General(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

}  // namespace
