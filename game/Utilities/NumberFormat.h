#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Velt::Game {

// The game's number texts, character for character as .NET Core 3+ writes them with the
// invariant culture ('.' before decimals, ',' between digit groups, '-' before negatives):
//
//   Custom(v, "#,0")   is  v.ToString("#,0")      custom patterns (the subset described at Pattern)
//   Fixed(v, 1)        is  v.ToString("F1")
//   Padded(v, 4)       is  v.ToString("D4")
//   General(v)         is  v.ToString(), string.Format("{0}", v)
//
// Rounding:
// - Fixed rounds the exact binary value, and a value exactly halfway goes to the even digit:
//   Fixed(0.25, 1) is "0.2", Fixed(0.75, 1) is "0.8"; 0.35f is stored as 0.3499999940 and gives "0.3".
// - Custom works on the value's decimal digits: a float is first taken to 7 significant digits
//   (a double to 15), exactly rounded with halves to even; those digits are then rounded to the
//   pattern's decimals with a 5 going away from zero. So 1.005f (stored as 1.0049999952) gives
//   "1.01" with "0.##", and 100.5f gives "101" with "#,0".
// - General writes the shortest text that reads back as the same float.
// - Integers are exact.
// Signs: a negative float or double keeps its '-' even when its text shows only zeros ("-0",
// "-0.0"); an integer never shows "-0". Non-finite values are "NaN", "Infinity", "-Infinity" in
// every form.
//
// Every call returns a new string and keeps no state, so all of them are safe from any thread.
struct NumberFormat {
    // A custom pattern such as "#,0", "0.##", "#.##" or "#,0K". Only a pattern written in the
    // source is accepted: the constructor runs while compiling, and a pattern outside the
    // supported subset fails the build (Problem says why).
    //
    // Supported: [literal prefix] integer placeholders [ '.' decimal placeholders ] [literal suffix]
    // - Integer placeholders: '0' (a digit that always shows) and '#' (a digit that shows when the
    //   number has it). From the first '0' on, every integer placeholder forces a digit; integer
    //   digits beyond the placeholders always show. A ',' between two placeholders groups the
    //   integer digits by three.
    // - Decimal placeholders: at most that many decimals; up to the last '0' they always show,
    //   the rest only when not zero. The '.' shows only when a decimal does.
    // - Literals are copied as they stand. Refused: '%', per mille, ';', '\\', quotes, exponents
    //   ("E+0", "e-0", "E0"), a ',' that does not sit between placeholders (the scaling comma),
    //   a '.' without decimal placeholders, placeholders after the suffix has begun, and a
    //   pattern without any placeholder.
    class Pattern {
    public:
        consteval Pattern(const char* text) {
            if (Read(text, *this) != nullptr) {
                InvalidNumberPattern();
            }
        }

        // Why `text` is not a supported pattern, or nullptr when it is one.
        [[nodiscard]] static constexpr const char* Problem(std::string_view text) {
            Pattern scratch;
            return Read(text, scratch);
        }

        [[nodiscard]] constexpr std::string_view Prefix() const { return _prefix; }
        [[nodiscard]] constexpr std::string_view Suffix() const { return _suffix; }
        [[nodiscard]] constexpr int MinIntegerDigits() const { return _minIntegerDigits; }
        [[nodiscard]] constexpr bool Grouped() const { return _grouped; }
        [[nodiscard]] constexpr int MinDecimals() const { return _minDecimals; }
        [[nodiscard]] constexpr int MaxDecimals() const { return _maxDecimals; }

    private:
        constexpr Pattern() = default;

        // Not constexpr: reaching it while compiling is the build error for a refused pattern.
        static void InvalidNumberPattern();

        static constexpr bool IsPlaceholder(char c) { return c == '0' || c == '#'; }
        static constexpr bool IsNumberPart(char c) { return IsPlaceholder(c) || c == ',' || c == '.'; }

        static constexpr const char* LiteralProblem(std::string_view text, std::size_t at) {
            const char c = text[at];
            if (c == '%' || c == ';' || c == '\\' || c == '\'' || c == '"') {
                return "'%', ';', '\\' and quotes have meanings this formatter does not support";
            }
            if (text.substr(at, 3) == "\xE2\x80\xB0") {
                return "per mille is not supported";
            }
            if ((c == 'E' || c == 'e') && at + 1 < text.size() &&
                (text[at + 1] == '+' || text[at + 1] == '-' || text[at + 1] == '0')) {
                return "exponent notation is not supported";
            }
            return nullptr;
        }

        static constexpr const char* Read(std::string_view text, Pattern& into) {
            std::size_t i = 0;
            for (; i < text.size() && !IsNumberPart(text[i]); ++i) {
                if (const char* problem = LiteralProblem(text, i)) {
                    return problem;
                }
            }
            into._prefix = text.substr(0, i);

            int placeholders = 0;
            bool forced = false;
            int forcedDigits = 0;
            for (; i < text.size() && (IsPlaceholder(text[i]) || text[i] == ','); ++i) {
                if (text[i] == ',') {
                    if (placeholders == 0 || i + 1 >= text.size() || !IsPlaceholder(text[i + 1])) {
                        return "a ',' must sit between two digit placeholders";
                    }
                    into._grouped = true;
                    continue;
                }
                ++placeholders;
                forced = forced || text[i] == '0';
                forcedDigits += forced ? 1 : 0;
            }
            into._minIntegerDigits = forcedDigits;

            if (i < text.size() && text[i] == '.') {
                ++i;
                int decimals = 0;
                int lastZero = 0;
                for (; i < text.size() && IsPlaceholder(text[i]); ++i) {
                    ++decimals;
                    lastZero = text[i] == '0' ? decimals : lastZero;
                }
                if (decimals == 0) {
                    return "a '.' must be followed by decimal placeholders";
                }
                into._maxDecimals = decimals;
                into._minDecimals = lastZero;
                placeholders += decimals;
            }
            if (placeholders == 0) {
                return "a pattern needs at least one digit placeholder ('0' or '#')";
            }

            const std::size_t suffixStart = i;
            for (; i < text.size(); ++i) {
                if (IsNumberPart(text[i])) {
                    return "placeholders, ',' and '.' must form one block before the suffix";
                }
                if (const char* problem = LiteralProblem(text, i)) {
                    return problem;
                }
            }
            into._suffix = text.substr(suffixStart);
            return nullptr;
        }

        std::string_view _prefix;
        std::string_view _suffix;
        int _minIntegerDigits = 0;
        bool _grouped = false;
        int _minDecimals = 0;
        int _maxDecimals = 0;
    };

    // The value through a custom pattern (see Pattern and the rounding notes above).
    [[nodiscard]] static std::string Custom(float value, Pattern pattern);
    [[nodiscard]] static std::string Custom(double value, Pattern pattern);
    [[nodiscard]] static std::string Custom(int value, Pattern pattern);
    [[nodiscard]] static std::string Custom(std::int64_t value, Pattern pattern);

    // Fixed-point with exactly `decimals` decimals ("F<decimals>"); `decimals` is clamped to
    // [0, 99]. Integers get zero decimals appended ("F1" of 120 is "120.0").
    [[nodiscard]] static std::string Fixed(float value, int decimals);
    [[nodiscard]] static std::string Fixed(double value, int decimals);
    [[nodiscard]] static std::string Fixed(int value, int decimals);
    [[nodiscard]] static std::string Fixed(std::int64_t value, int decimals);

    // The integer with at least `digits` digits, zero-padded on the left, '-' before the padding
    // ("D4": 12 is "0012", -12 is "-0012", 12345 is "12345"); `digits` is clamped to [0, 99].
    [[nodiscard]] static std::string Padded(int value, int digits);
    [[nodiscard]] static std::string Padded(std::int64_t value, int digits);

    // The general form: for a float the shortest text that reads back as the same value
    // (2.5f is "2.5", 30.0f is "30", 0.1f is "0.1"). Plain notation unless the value is below
    // 0.0001 in size or has more integer digits than max(its significant digits, 9): then
    // "1E-05", "1.5E+10" (mantissa, 'E', sign, at least two exponent digits).
    [[nodiscard]] static std::string General(float value);
    [[nodiscard]] static std::string General(int value);
    [[nodiscard]] static std::string General(std::int64_t value);
};

}  // namespace Velt::Game
