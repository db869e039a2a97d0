#include "Utilities/Extensions.h"

#include <cmath>
#include <cstdint>

namespace Velt::Game {

namespace {

// Writes the digits of v before `end`, grouped by three with ',' when asked; returns the start.
char* WriteDigits(char* end, std::uint64_t v, bool grouped) {
    int written = 0;
    do {
        if (grouped && written > 0 && written % 3 == 0) *--end = ',';
        *--end = static_cast<char>('0' + v % 10);
        v /= 10;
        ++written;
    } while (v > 0);
    return end;
}

// The thousands of 1,000 <= num <= 999,999 as the label shows them, rounded to `decimals` (0 or
// 2) decimals, in units of 10^-decimals. The value is the float num / 1000 taken to 7
// significant digits (exactly, halves to even), then rounded to the decimals with halves away
// from zero: the same two roundings as the game's number patterns ("#.##", "0.##", "#,0").
std::uint64_t RoundedThousands(int num, int decimals) {
    const float thousands = static_cast<float>(num) / 1000.0f;
    // 7 significant digits of a value in [1, 1000): 6, 5 or 4 decimals. A float times a power
    // of ten below 2^20 is exact in double, so nearbyint rounds the true value (to even).
    const int digitDecimals = thousands >= 100.0f ? 4 : thousands >= 10.0f ? 5 : 6;
    double scale = 1.0;
    for (int i = 0; i < digitDecimals; ++i) scale *= 10.0;
    const auto digits = static_cast<std::uint64_t>(std::nearbyint(static_cast<double>(thousands) * scale));
    std::uint64_t unit = 1;
    for (int i = decimals; i < digitDecimals; ++i) unit *= 10;
    return digits / unit + (digits % unit >= unit / 2 ? 1 : 0);
}

}  // namespace

std::string Extensions::KiloFormat(int num) {
    // Longest label: "-2,147,483,648" (14 characters), so every label stays in the string's own
    // buffer and a call allocates nothing.
    char buffer[32];
    char* const end = buffer + sizeof(buffer);
    char* tail = end;
    char* start = nullptr;
    if (num >= 1000000) {
        // Whole millions (integer division); grouped from 100M up.
        *--tail = 'M';
        start = WriteDigits(tail, static_cast<std::uint64_t>(num / 1000000), num >= 100000000);
    } else if (num >= 1000) {
        *--tail = 'K';
        if (num >= 100000) {
            start = WriteDigits(tail, RoundedThousands(num, 0), true);
        } else {
            // At most two decimals, trailing zeros dropped with the point.
            const std::uint64_t hundredths = RoundedThousands(num, 2);
            std::uint64_t fraction = hundredths % 100;
            if (fraction != 0) {
                int places = 2;
                if (fraction % 10 == 0) {
                    fraction /= 10;
                    places = 1;
                }
                for (int i = 0; i < places; ++i) {
                    *--tail = static_cast<char>('0' + fraction % 10);
                    fraction /= 10;
                }
                *--tail = '.';
            }
            start = WriteDigits(tail, hundredths / 100, false);
        }
    } else {
        // Through unsigned, so the most negative value has a magnitude too.
        const std::uint64_t magnitude = num < 0 ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(num)) : static_cast<std::uint64_t>(num);
        start = WriteDigits(tail, magnitude, true);
        if (num < 0) *--start = '-';
    }
    return std::string(start, end);
}

float Extensions::Proportionate(float s, float a1, float a2, float b1, float b2) {
    return (s - a1) * (b2 - b1) / (a2 - a1) + b1;
}

float Extensions::Proportionate(int s, float a1, float a2, float b1, float b2) {
    return Proportionate(static_cast<float>(s), a1, a2, b1, b2);
}

}  // namespace Velt::Game
