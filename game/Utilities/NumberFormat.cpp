/*
 * Builds number text by first having fmt write the value out. For custom patterns and general
 * floats, that text is parsed into a sign, a digit string and a decimal scale, which the renderers
 * lay out again; the fixed, padded and integer general forms use fmt's output directly. Custom
 * patterns round a float or double twice, first to a set count of significant digits and then to
 * the pattern's decimals. The floating-point entry points handle NaN and infinities first, because
 * the digit parser expects finite text.
 */
#include "Utilities/NumberFormat.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace Velt::Game {

namespace {

// Significant digits of the float type that custom patterns work on.
constexpr int kFloatPatternDigits = 7;
constexpr int kDoublePatternDigits = 15;
// The general form stays in plain notation up to this many integer digits (or the number's
// own digit count when larger).
constexpr int kFloatGeneralDigits = 9;
constexpr int kMaxRequestedDigits = 99;

// A decimal number as 0.d1d2d3... x 10^scale.
struct Digits {
    // Held apart from the digits, so a value that rounds to zero keeps its sign.
    bool negative = false;
    std::string digits;  // no leading or trailing zeros; empty for zero
    // 123.45 is digits "12345" with scale 3; 0.001 is digits "1" with scale -2.
    int scale = 0;
};

// Reads a non-negative number as fmt writes it: "123.45", "0.001", "1.5e-07", "1e+20".
Digits ParseDigits(std::string_view text, bool negative) {
    Digits result;
    result.negative = negative;

    int exponent = 0;
    if (const std::size_t e = text.find('e'); e != std::string_view::npos) {
        std::string_view power = text.substr(e + 1);
        // from_chars accepts a leading '-' but not a '+', so without this "1e+20" would be read
        // with exponent 0.
        if (!power.empty() && power.front() == '+') {
            power.remove_prefix(1);
        }
        std::from_chars(power.data(), power.data() + power.size(), exponent);
        text = text.substr(0, e);
    }

    std::string all;
    std::size_t point = std::string_view::npos;
    for (const char c : text) {
        if (c == '.') {
            point = all.size();
        } else {
            all.push_back(c);
        }
    }
    if (point == std::string_view::npos) {
        point = all.size();
    }

    const std::size_t first = all.find_first_not_of('0');
    // For zero the scale stays 0 and any exponent is ignored, but the sign set above survives, as
    // -0.0 needs.
    if (first == std::string::npos) {
        return result;
    }
    const std::size_t last = all.find_last_not_of('0');
    result.digits = all.substr(first, last - first + 1);
    // Each leading zero dropped lowers the scale by one. "1.5e-07" has point 1, first 0 and
    // exponent -7, so its scale is -6.
    result.scale = static_cast<int>(point) - static_cast<int>(first) + exponent;
    return result;
}

// The value exactly rounded to `count` significant digits (halves to even).
Digits SignificantDigits(double value, int count) {
    // The 'e' form writes one digit before the point, hence count - 1 decimals. signbit also sees
    // the sign of -0.0, which a comparison with zero would miss.
    return ParseDigits(fmt::format("{:.{}e}", std::fabs(value), count - 1), std::signbit(value));
}

// The parameter must stay a float: widened to double, 0.1f would print the many digits of its
// stored value instead of "0.1".
Digits ShortestDigits(float value) {
    return ParseDigits(fmt::format("{}", std::fabs(value)), std::signbit(value));
}

Digits IntegerDigits(std::int64_t value) {
    // Through unsigned, so the most negative value has a magnitude too.
    const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    return ParseDigits(fmt::format("{}", magnitude), value < 0);
}

std::optional<std::string> NonFinite(double value) {
    if (std::isnan(value)) {
        return std::string("NaN");
    }
    if (std::isinf(value)) {
        return std::string(value < 0 ? "-Infinity" : "Infinity");
    }
    return std::nullopt;
}

// Keeps the first `keep` digits, rounding a following 5 or more away from zero.
void RoundDigits(Digits& number, int keep) {
    // The value is below a tenth of the last kept place, so it rounds to zero whatever its digits
    // are: 0.0009 at two decimals has scale -3 and keep -1.
    if (keep < 0) {
        number.digits.clear();
    } else if (static_cast<std::size_t>(keep) < number.digits.size()) {
        const bool up = number.digits[static_cast<std::size_t>(keep)] >= '5';
        number.digits.resize(static_cast<std::size_t>(keep));
        if (up) {
            std::size_t i = number.digits.size();
            // A carry turns trailing nines into zeros, which are not stored, so they are skipped
            // and the digit before them goes up.
            while (i > 0 && number.digits[i - 1] == '9') {
                --i;
            }
            // Every kept digit was a nine, or none was kept. 9.99 at one decimal becomes "1" with
            // scale 2, which is 10; 0.5 at no decimals becomes "1" with scale 1.
            if (i == 0) {
                number.digits.assign(1, '1');
                number.scale += 1;
            } else {
                number.digits.resize(i);
                number.digits[i - 1] = static_cast<char>(number.digits[i - 1] + 1);
            }
        }
    }
    const std::size_t last = number.digits.find_last_not_of('0');
    number.digits.resize(last == std::string::npos ? 0 : last + 1);
    // A leftover negative scale would make Render write zeros: 0.004 under "0.##" would come out
    // as "0.00" instead of "0".
    if (number.digits.empty()) {
        number.scale = 0;
    }
}

void AppendGrouped(std::string& out, const std::string& integer) {
    for (std::size_t i = 0; i < integer.size(); ++i) {
        // A comma goes wherever the digits still to come are a multiple of three: 1234567 gets one
        // with six left and one with three left.
        if (i > 0 && (integer.size() - i) % 3 == 0) {
            out.push_back(',');
        }
        out.push_back(integer[i]);
    }
}

std::string Render(Digits number, NumberFormat::Pattern pattern) {
    // The integer digits plus the allowed decimals are kept: 12.345 under "0.##" has scale 2,
    // keeps 4 digits and gives 12.35.
    RoundDigits(number, number.scale + pattern.MaxDecimals());
    const std::string& digits = number.digits;
    const int count = static_cast<int>(digits.size());

    std::string integer;
    // Places past the stored digits are zeros. A scale of 0 or less adds nothing here, so 0.5
    // under "#.##" gives ".5".
    for (int i = 0; i < number.scale; ++i) {
        integer.push_back(i < count ? digits[static_cast<std::size_t>(i)] : '0');
    }
    if (static_cast<int>(integer.size()) < pattern.MinIntegerDigits()) {
        integer.insert(0, static_cast<std::size_t>(pattern.MinIntegerDigits()) - integer.size(), '0');
    }

    // After rounding every remaining digit lies within the pattern's decimals.
    std::string fraction;
    // A negative index is a zero between the point and the first digit: 0.05 has scale -1 and
    // yields '0', then '5'.
    for (int k = 0; k < pattern.MaxDecimals() && number.scale + k < count; ++k) {
        const int index = number.scale + k;
        fraction.push_back(index < 0 ? '0' : digits[static_cast<std::size_t>(index)]);
    }
    if (static_cast<int>(fraction.size()) < pattern.MinDecimals()) {
        fraction.append(static_cast<std::size_t>(pattern.MinDecimals()) - fraction.size(), '0');
    }

    std::string out;
    if (number.negative) {
        out.push_back('-');
    }
    out.append(pattern.Prefix());
    if (pattern.Grouped()) {
        AppendGrouped(out, integer);
    } else {
        out.append(integer);
    }
    if (!fraction.empty()) {
        out.push_back('.');
        out.append(fraction);
    }
    out.append(pattern.Suffix());
    return out;
}

std::string RenderGeneral(const Digits& number, int plainDigits) {
    const std::string& digits = number.digits;
    const int count = static_cast<int>(digits.size());
    const int maxDigits = std::max(count, plainDigits);
    // 0.0001 has scale -3 and stays plain, while 0.00001 has scale -4 and becomes "1E-05".
    const bool scientific = number.scale > maxDigits || number.scale < -3;
    // Digits before the point: all of the integer part, or one in scientific notation.
    const int before = scientific ? 1 : number.scale;

    std::string out;
    if (number.negative) {
        out.push_back('-');
    }
    if (before > 0) {
        for (int i = 0; i < before; ++i) {
            out.push_back(i < count ? digits[static_cast<std::size_t>(i)] : '0');
        }
    } else {
        out.push_back('0');
    }
    const int rest = std::max(before, 0);
    if (rest < count) {
        out.push_back('.');
        // In plain notation a negative scale means zeros after the point: 0.001 has scale -2, so
        // "00" precedes the "1".
        out.append(static_cast<std::size_t>(std::max(-before, 0)), '0');
        out.append(digits, static_cast<std::size_t>(rest), std::string::npos);
    }
    if (scientific) {
        // The scale counts from before the first digit, but the mantissa shows one digit ahead of
        // the point, so the exponent is one less.
        const int exponent = number.scale - 1;
        out += fmt::format("E{}{:02}", exponent < 0 ? '-' : '+', std::abs(exponent));
    }
    return out;
}

std::string IntegerWithDecimals(std::int64_t value, int decimals) {
    std::string out = fmt::format("{}", value);
    decimals = std::clamp(decimals, 0, kMaxRequestedDigits);
    if (decimals > 0) {
        out.push_back('.');
        out.append(static_cast<std::size_t>(decimals), '0');
    }
    return out;
}

}  // namespace

std::string NumberFormat::Custom(float value, Pattern pattern) {
    if (auto text = NonFinite(value)) {
        return *text;
    }
    // Widening to double is exact, so only the digit limit loses anything: a float stored as
    // 123456792 gives "123,456,800" under "#,0".
    return Render(SignificantDigits(value, kFloatPatternDigits), pattern);
}

std::string NumberFormat::Custom(double value, Pattern pattern) {
    if (auto text = NonFinite(value)) {
        return *text;
    }
    return Render(SignificantDigits(value, kDoublePatternDigits), pattern);
}

std::string NumberFormat::Custom(int value, Pattern pattern) {
    return Custom(static_cast<std::int64_t>(value), pattern);
}

std::string NumberFormat::Custom(std::int64_t value, Pattern pattern) {
    return Render(IntegerDigits(value), pattern);
}

std::string NumberFormat::Fixed(float value, int decimals) {
    // Widening is exact, so the float's own value is what gets rounded.
    return Fixed(static_cast<double>(value), decimals);
}

std::string NumberFormat::Fixed(double value, int decimals) {
    if (auto text = NonFinite(value)) {
        return *text;
    }
    return fmt::format("{:.{}f}", value, std::clamp(decimals, 0, kMaxRequestedDigits));
}

std::string NumberFormat::Fixed(int value, int decimals) {
    return IntegerWithDecimals(value, decimals);
}

std::string NumberFormat::Fixed(std::int64_t value, int decimals) {
    return IntegerWithDecimals(value, decimals);
}

std::string NumberFormat::Padded(int value, int digits) {
    return Padded(static_cast<std::int64_t>(value), digits);
}

std::string NumberFormat::Padded(std::int64_t value, int digits) {
    const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const int width = std::clamp(digits, 0, kMaxRequestedDigits);
    // The sign is written separately so the width counts digits alone; padding the signed value
    // -12 to 4 would give "-012".
    return fmt::format("{}{:0{}}", value < 0 ? "-" : "", magnitude, width);
}

std::string NumberFormat::General(float value) {
    if (auto text = NonFinite(value)) {
        return *text;
    }
    return RenderGeneral(ShortestDigits(value), kFloatGeneralDigits);
}

std::string NumberFormat::General(int value) { return fmt::format("{}", value); }

std::string NumberFormat::General(std::int64_t value) { return fmt::format("{}", value); }

}  // namespace Velt::Game
