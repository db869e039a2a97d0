/*
 * Walks a text sequence by sequence: SequenceAt judges the bytes at one position, and the loops
 * advance by the length it finds. ValidUtf8 steps over a broken start by `bad`, while IsValidUtf8
 * stops there.
 */
#include "engine/services/Utf8.h"

namespace engine {
namespace {

// Length of the well-formed sequence at `i`, or 0 with `bad` set to how many bytes form the
// broken start (at least 1), so each broken start becomes one replacement character.
std::size_t SequenceAt(std::string_view text, std::size_t i, std::size_t& bad) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    // Bounds for the second byte, narrowed below for certain leads: E0 80 would begin an overlong
    // form, ED A0 a surrogate, F4 90 a value past U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        bad = 1;
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const bool inRange = i + k < text.size() && byte(k) >= (k == 1 ? low : 0x80) && byte(k) <= (k == 1 ? high : 0xBF);
        if (!inRange) {
            // The failing byte is not counted, as it may start a sequence of its own: E2 82 41
            // gives 2, and the 41 is kept as "A".
            bad = k;
            return 0;
        }
    }
    return length;
}

}  // namespace

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t bad = 0;
        const std::size_t length = SequenceAt(text, i, bad);
        if (length > 0) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out.append("\xEF\xBF\xBD");
            i += bad;
        }
    }
    return out;
}

std::string Excerpt(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return ValidUtf8(text);
    // The cut may split a sequence, whose first bytes then become U+FFFD; with the dots, the
    // result can exceed `maxBytes`.
    return ValidUtf8(text.substr(0, maxBytes)) + "...";
}

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t bad = 0;
        const std::size_t length = SequenceAt(text, i, bad);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

}  // namespace engine
