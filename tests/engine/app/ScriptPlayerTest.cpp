/*
 * Plays short JSON scripts of timed input against a recording target and compares the log with the
 * expected lines. Play parses a script and calls BeforeFrame once per frame on a clock of ten
 * frames a second; Recorder turns the calls it receives into text, and Play puts the frame number
 * in front. Malformed scripts go through Parse alone and are checked by a fragment of the error,
 * while the oversized one goes through Load from a real file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <fmt/format.h>

#include "engine/app/ScriptPlayer.h"

using engine::ScriptPlayer;
using engine::ScriptTarget;
using engine::Vector2;

namespace {

// Writes what the script does, one line per call.
class Recorder : public ScriptTarget {
public:
    std::vector<std::string> lines;
    // The phase's numeric value picks the word, so the enum has to keep down, move and up as 0, 1
    // and 2. Coordinates are rounded to whole numbers, which lets interpolated points be compared
    // as text.
    void Pointer(PointerPhase phase, Vector2 p) override {
        const char* names[] = {"down", "move", "up"};
        lines.push_back(fmt::format("{} {:.0f},{:.0f}", names[static_cast<int>(phase)], p.x, p.y));
    }
    // Tent is the one object that exists here; an empty result is how a target says that a name
    // was not found.
    std::optional<Vector2> ObjectPoint(const std::string& name) override {
        if (name == "Tent") return Vector2{100, 200};
        return std::nullopt;
    }
    std::optional<Vector2> ButtonPoint(const std::string& name) override {
        if (name == "Assign") return Vector2{540, 1700};
        return std::nullopt;
    }
    void Pause(bool paused) override { lines.push_back(paused ? "pause" : "resume"); }
    void Focus(bool focused) override { lines.push_back(focused ? "focus" : "blur"); }
    void Quit() override { lines.push_back("quit"); }
    // Returning false makes the player log a warning through Warn instead of stopping the script.
    bool DebugAction(const std::string& name) override {
        if (name != "Reset Game") return false;
        lines.push_back("debug " + name);
        return true;
    }
    bool CallMethod(const std::string& object, const std::string& method) override {
        if (object != "GameManager" || method != "NextLevelCallback") return false;
        lines.push_back("call " + object + "." + method);
        return true;
    }
    void Warn(const std::string& message) override { lines.push_back("warn " + message); }
};

// Frame f runs at f / 10 seconds, so an event at 0.2 is due in frame 2. The number of frames must
// cover the last expected line, or the log ends early.
std::vector<std::string> Play(const std::string& script, int frames) {
    ScriptPlayer player;
    std::string error;
    EXPECT_TRUE(ScriptPlayer::Parse(script, "s.json", player, error)) << error;
    Recorder r;
    for (int f = 0; f < frames; ++f) {
        // Lines from here on were added by this frame's call; earlier ones already carry their
        // frame number.
        const size_t before = r.lines.size();
        player.BeforeFrame(f / 10.0, r);
        for (size_t i = before; i < r.lines.size(); ++i) r.lines[i] = fmt::format("{}: {}", f, r.lines[i]);
    }
    return r.lines;
}

using Lines = std::vector<std::string>;

TEST(ScriptPlayer, GesturesPlayThroughThePointerOneAtATime) {
    // Both taps are due in frame 1, but a tap takes one frame to press and the next to release, so
    // the second waits until frame 3.
    EXPECT_EQ(Play(R"([{"at": 0.1, "do": "tap", "screen": [10, 20]}, {"at": 0.1, "do": "tap", "object": "Tent"}])", 6),
              (Lines{"1: down 10,20", "2: up 10,20", "3: down 100,200", "4: up 100,200"}));
    // 40 units in 0.4 s is 10 per frame; the end point arrives with the release in frame 4, not as
    // a move.
    EXPECT_EQ(Play(R"([{"at": 0.0, "do": "swipe", "from": [0, 0], "to": [40, 0], "duration": 0.4}])", 6),
              (Lines{"0: down 0,0", "1: move 10,0", "2: move 20,0", "3: move 30,0", "4: up 40,0"}));
    // A hold repeats its point as a move in the frames between press and release: down at 0.2 s,
    // up at 0.2 + 0.2 = 0.4 s, which is frame 4.
    EXPECT_EQ(Play(R"([{"at": 0.2, "do": "hold", "button": "Assign", "duration": 0.2}])", 6),
              (Lines{"2: down 540,1700", "3: move 540,1700", "4: up 540,1700"}));
    // The events are listed out of order on purpose: they play by time, not by position in the
    // script.
    EXPECT_EQ(Play(R"([{"at": 0.3, "do": "quit"}, {"at": 0.1, "do": "pause"}, {"at": 0.2, "do": "focus-lost"}])", 5),
              (Lines{"1: pause", "2: blur", "3: quit"}));
    // Debug options and calls happen when due, even while a gesture holds the pointer.
    EXPECT_EQ(Play(R"([{"at": 0.0, "do": "hold", "screen": [5, 5], "duration": 0.3},
                       {"at": 0.1, "do": "call", "object": "GameManager", "method": "NextLevelCallback"},
                       {"at": 0.2, "do": "debug", "option": "Reset Game"}])", 5),
              (Lines{"0: down 5,5", "1: call GameManager.NextLevelCallback", "1: move 5,5", "2: debug Reset Game", "2: move 5,5",
                     "3: up 5,5"}));
}

TEST(ScriptPlayer, AbsentTargetsAreReportedAndSkipped) {
    // The missing button costs one warning and does not occupy the pointer, so the tap still goes
    // down in frame 0. Its release is the third line.
    const auto lines = Play(R"([{"at": 0, "do": "click", "button": "Nope"}, {"at": 0, "do": "tap", "screen": [1, 1]}])", 3);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("no button \"Nope\""), std::string::npos);
    EXPECT_EQ(lines[1], "0: down 1,1");
    EXPECT_EQ(Play(R"([{"at": 0, "do": "debug", "option": "Cheat"}, {"at": 0, "do": "call", "object": "GameManager", "method": "Win"}])", 1),
              (Lines{"0: warn Script: no debug option \"Cheat\" at 0.00 s; skipped",
                     "0: warn Script: no method \"Win\" on \"GameManager\" at 0.00 s; skipped"}));
}

// A script that must be refused, and a fragment its error has to contain.
struct BadScript {
    const char* text;
    const char* message;
};

class ScriptErrors : public ::testing::TestWithParam<BadScript> {};

TEST_P(ScriptErrors, MalformedScriptsAreRefusedWithThePosition) {
    ScriptPlayer player;
    std::string error;
    EXPECT_FALSE(ScriptPlayer::Parse(GetParam().text, "s.json", player, error));
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// Positions are paths into the document with indexes from zero, so /1/screen is the second event's
// screen. A repeated key counts as invalid JSON here, and excessive nesting is refused even under
// a key that no action uses.
INSTANTIATE_TEST_SUITE_P(
    Script, ScriptErrors,
    ::testing::Values(BadScript{"[", "s.json: not valid JSON"}, BadScript{R"({"at": 1})", "s.json: /: expected an array"},
                      BadScript{R"([{"do": "tap", "screen": [1, 2]}])", "s.json: /0/at: expected a time"},
                      BadScript{R"([{"at": 1, "do": "dance"}])", "/0/do: unknown action \"dance\""},
                      BadScript{R"([{"at": 1, "do": "quit"}, {"at": 2, "do": "tap", "screen": [1]}])", "/1/screen: expected a point"},
                      BadScript{R"([{"at": 1, "do": "tap", "screen": [1, 2], "object": "A"}])", "expected exactly one of"},
                      BadScript{R"([{"at": 1, "do": "swipe", "from": [0, 0], "to": [1, 1]}])", "/0/duration: expected a duration"},
                      BadScript{R"([{"at": 1, "do": "click", "screen": [0, 0]}])", "/0/button: expected the button"},
                      BadScript{R"([{"at": 1, "do": "debug"}])", "/0/option: expected the debug option"},
                      BadScript{R"([{"at": 1, "do": "call", "object": "GameManager"}])", "/0/method: expected the method"},
                      BadScript{R"([{"at": 1, "do": "call", "object": 3, "method": "M"}])", "/0/object: expected a name"},
                      BadScript{R"([{"at": 1, "at": 2, "do": "quit"}])", "s.json: not valid JSON: "},
                      BadScript{R"([{"at": 1, "do": "quit", "x": [[[1]]]}])", "nested deeper"}));

TEST(ScriptPlayer, AFileLargerThanAnyScriptIsRefusedWithoutBeingWalked) {
    // The process id keeps test processes that run at the same time from writing to the same file.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / fmt::format("sandforge-huge-script-{}.json", ::getpid());
    {
        // The stream closes at the end of this block, so the whole file is on disk before Load
        // opens it.
        std::ofstream out(file, std::ios::binary);
        out << '[';
        const std::string event = R"({"at": 1, "do": "pause"},)";
        // Writes 25-byte events until 5 MiB is reached, about 209,716 of them. With the closing
        // event the text is well-formed JSON, so its size is the only reason to refuse it.
        for (std::size_t written = 0; written < (5u << 20); written += event.size()) out << event;
        out << R"({"at": 2, "do": "quit"}])";
    }
    ScriptPlayer player;
    std::string error;
    EXPECT_FALSE(ScriptPlayer::Load(file, player, error));
    EXPECT_NE(error.find("more than the"), std::string::npos) << error;
    std::filesystem::remove(file);
}

}  // namespace
