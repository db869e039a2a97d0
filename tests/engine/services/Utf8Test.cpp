/*
 * Checks how broken UTF-8 is repaired, how an excerpt is cut inside a character and that captured
 * log lines come out repaired.
 */
#include "engine/services/Utf8.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/services/Log.h"

namespace {

struct Utf8Case {
    const char* label;
    std::string in;
    std::string out;
};

const std::string kReplacement = "\xEF\xBF\xBD";

TEST(Utf8Test, BrokenSequencesBecomeOneReplacementEachAndGoodTextStays) {
    // Literals are split where a hex digit follows an escape, since "\xAF" and "ce" would
    // otherwise merge into one escape. E2 82 is a valid start of a sequence and gets one
    // replacement, but 80 cannot follow E0, so E0 80 AF gets three.
    const std::vector<Utf8Case> cases = {
        {"ascii and accents", "Sp\xC3\xAF" "ce \xE2\x82\xAC \xF0\x9F\x90\x9B", "Sp\xC3\xAF" "ce \xE2\x82\xAC \xF0\x9F\x90\x9B"},
        {"stray continuation", "a\x80" "b", "a" + kReplacement + "b"},
        {"lone lead at the end", "ab\xE2\x82", "ab" + kReplacement},
        {"overlong slash", "\xC0\xAF", kReplacement + kReplacement},
        {"overlong three bytes", "\xE0\x80\xAF", kReplacement + kReplacement + kReplacement},
        {"surrogate", "\xED\xA0\x80", kReplacement + kReplacement + kReplacement},
        {"past U+10FFFF", "\xF4\x90\x80\x80", kReplacement + kReplacement + kReplacement + kReplacement},
        {"cut four-byte sequence before ascii", "\xF0\x9F\x90" "x", kReplacement + "x"},
        {"bytes never used", "\xFF\xFE", kReplacement + kReplacement},
        {"nul is text", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Utf8Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(engine::ValidUtf8(c.in), c.out);
        EXPECT_TRUE(engine::IsValidUtf8(engine::ValidUtf8(c.in)));
        // Text counts as valid exactly when the repair leaves it unchanged.
        EXPECT_EQ(engine::IsValidUtf8(c.in), c.in == c.out);
    }
}

TEST(Utf8Test, ExcerptCutsWithinBoundsAndNeverSplitsIntoBrokenText) {
    EXPECT_EQ(engine::Excerpt("short"), "short");
    const std::string euros = "\xE2\x82\xAC\xE2\x82\xAC";  // 6 bytes
    // Four bytes reach one byte into the second euro sign, so only the first, 3 bytes long, can be
    // kept whole before the dots.
    const std::string cut = engine::Excerpt(euros, 4);
    EXPECT_TRUE(engine::IsValidUtf8(cut));
    EXPECT_EQ(cut.substr(0, 3), "\xE2\x82\xAC");
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
}

TEST(Utf8Test, LogLinesAreRecordedAsValidUtf8) {
    engine::LogCapture log;
    engine::Log::Warning("file says {}", std::string("\xFF" "oops"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "file says " + kReplacement + "oops");
}

}  // namespace
