/*
 * Exercises the static Log switches and the record of lines kept behind them, reading the record
 * through LogCapture and the console through gtest's capture of stderr. The switches belong to the
 * whole process, so a change made in one test would reach the next. A LogCapture puts them back
 * when it goes out of scope, and changes made outside one are undone by hand.
 */
#include "engine/services/Log.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using engine::Log;
using engine::LogCapture;
using engine::LogLevel;
using engine::LogLine;

struct SwitchCase {
    const char* label;
    bool enabled;
    bool console;
    LogLevel minimum;
    // Exact stderr text: a level tag before the message and a newline after it. The recorded lines
    // hold the level apart and the bare text.
    std::string printed;
    std::vector<LogLine> recorded;
};

TEST(LogTest, SwitchesDecideWhatIsPrintedAndRecorded) {
    const std::vector<SwitchCase> cases = {
        {"defaults", true, true, LogLevel::Info, "[info] a 1\n[warning] b\n[error] c\n",
         {{LogLevel::Info, "a 1"}, {LogLevel::Warning, "b"}, {LogLevel::Error, "c"}}},
        {"console off", true, false, LogLevel::Info, "",
         {{LogLevel::Info, "a 1"}, {LogLevel::Warning, "b"}, {LogLevel::Error, "c"}}},
        {"warnings up", true, true, LogLevel::Warning, "[warning] b\n[error] c\n",
         {{LogLevel::Warning, "b"}, {LogLevel::Error, "c"}}},
        {"errors only", true, true, LogLevel::Error, "[error] c\n", {{LogLevel::Error, "c"}}},
        {"level off", true, true, LogLevel::Off, "", {}},
        {"log disabled", false, true, LogLevel::Info, "", {}},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Must come before the switches are set: its destructor restores what it found, so one
        // case's settings do not leak into the next.
        LogCapture capture;
        Log::SetEnabled(c.enabled);
        Log::SetConsoleOutput(c.console);
        Log::SetMinimumLevel(c.minimum);

        testing::internal::CaptureStderr();
        Log::Info("a {}", 1);
        Log::Warning("b");
        Log::Error("c");
        // Off serves as a threshold only, so a line written at that level appears in no case, even
        // with the minimum at Info.
        Log::Write(LogLevel::Off, "never");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed);
        EXPECT_EQ(capture.Lines(), c.recorded);
    }
}

TEST(LogTest, ParseLogLevelAcceptsTheFourNamesOnly) {
    struct Case {
        const char* text;
        std::optional<LogLevel> level;
    };
    // Case is ignored, as "WARNING" shows, but short forms, stray spaces and the empty string give
    // no level.
    const std::vector<Case> cases = {
        {"info", LogLevel::Info},   {"warning", LogLevel::Warning}, {"error", LogLevel::Error},
        {"off", LogLevel::Off},     {"WARNING", LogLevel::Warning}, {"warn", std::nullopt},
        {"", std::nullopt},         {"info ", std::nullopt},        {"debug", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::ParseLogLevel(c.text), c.level) << '"' << c.text << '"';
    }
}

TEST(LogTest, RecordKeepsTheMostRecentLines) {
    LogCapture capture;
    const std::size_t extra = 5;
    // The count runs on across tests, so only the difference is compared.
    const std::uint64_t countBefore = Log::RecordedCount();
    for (std::size_t i = 0; i < Log::MaxRecordedLines + extra; ++i) Log::Info("line {}", i);
    EXPECT_EQ(Log::RecordedCount() - countBefore, Log::MaxRecordedLines + extra) << "dropped lines still count";
    const std::vector<LogLine> lines = capture.Lines();
    ASSERT_EQ(lines.size(), Log::MaxRecordedLines);
    EXPECT_EQ(lines.front().text, fmt::format("line {}", extra));
    EXPECT_EQ(lines.back().text, fmt::format("line {}", Log::MaxRecordedLines + extra - 1));
}

TEST(LogTest, CaptureStartsEmptyAndRestoresTheSwitches) {
    Log::SetConsoleOutput(false);
    Log::Info("before the capture");
    Log::SetMinimumLevel(LogLevel::Error);
    Log::SetEnabled(false);
    {
        // The log is disabled at this point, yet "inside" gets recorded: a capture opens with
        // recording on at Info.
        LogCapture capture;
        EXPECT_TRUE(capture.Lines().empty());
        Log::Info("inside");
        // The two fragments share the "s" of "inside", so each is searched for on its own.
        EXPECT_TRUE(capture.Contains(LogLevel::Info, {"ins", "side"}));
        EXPECT_FALSE(capture.Contains(LogLevel::Warning, {"inside"}));
        Log::SetMinimumLevel(LogLevel::Warning);
    }
    EXPECT_FALSE(Log::Enabled());
    EXPECT_EQ(Log::MinimumLevel(), LogLevel::Error);
    EXPECT_FALSE(Log::ConsoleOutput());
    Log::SetEnabled(true);
    Log::SetMinimumLevel(LogLevel::Info);
    Log::SetConsoleOutput(true);
}

}  // namespace
