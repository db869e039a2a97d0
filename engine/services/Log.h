#pragma once

// The engine log: info, warning and error lines, printed through spdlog and recorded in memory.
//
// One process-wide logger (the only global service). Single thread: call from the main thread.
//
//   engine::Log::Info("Switching to : {0}", canvasName);
//
// Three switches decide what happens to a line:
//   Enabled()       false: nothing at all is printed or recorded (the game's "logs off").
//   MinimumLevel()  lines below it are neither printed nor recorded (`--log-level`);
//                   LogLevel::Off drops every line.
//   ConsoleOutput() false: lines are still recorded but not printed (tests, headless runs).
// Defaults: enabled, minimum level Info, console on. Console lines look like "[warning] text"
// and go to stderr.
//
// Lines are made valid UTF-8 (broken bytes become U+FFFD) before they are printed or recorded.
// Recorded lines keep the text without the level prefix. The record holds the most recent
// MaxRecordedLines lines; older ones are dropped first. Logging never throws: a format or sink
// failure is swallowed (the line is still recorded when it could be formatted).
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace engine {

enum class LogLevel { Info, Warning, Error, Off };

// "info", "warning", "error" or "off" (what ParseLogLevel accepts).
[[nodiscard]] std::string_view LogLevelName(LogLevel level);

// Parses a `--log-level` value: "info", "warning", "error" or "off", in any letter case.
// Returns nullopt for anything else.
[[nodiscard]] std::optional<LogLevel> ParseLogLevel(std::string_view text);

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;

    bool operator==(const LogLine&) const = default;
};

class Log {
public:
    // How many lines the in-memory record keeps (the most recent ones).
    static constexpr std::size_t MaxRecordedLines = 20000;

    template <class... Args>
    static void Info(fmt::format_string<Args...> format, Args&&... args) {
        if (Accepts(LogLevel::Info)) Emit(LogLevel::Info, format, std::forward<Args>(args)...);
    }
    template <class... Args>
    static void Warning(fmt::format_string<Args...> format, Args&&... args) {
        if (Accepts(LogLevel::Warning)) Emit(LogLevel::Warning, format, std::forward<Args>(args)...);
    }
    template <class... Args>
    static void Error(fmt::format_string<Args...> format, Args&&... args) {
        if (Accepts(LogLevel::Error)) Emit(LogLevel::Error, format, std::forward<Args>(args)...);
    }

    // Emits an already formatted line. `level` Off is ignored.
    static void Write(LogLevel level, std::string_view text);

    // True when a line of `level` would be printed or recorded now.
    [[nodiscard]] static bool Accepts(LogLevel level);

    [[nodiscard]] static bool Enabled();
    static void SetEnabled(bool enabled);

    [[nodiscard]] static LogLevel MinimumLevel();
    static void SetMinimumLevel(LogLevel level);

    [[nodiscard]] static bool ConsoleOutput();
    static void SetConsoleOutput(bool enabled);

    // A copy of the recorded lines, oldest first.
    [[nodiscard]] static std::vector<LogLine> Lines();
    // How many lines were recorded since the start of the run (also counts dropped ones).
    [[nodiscard]] static std::uint64_t RecordedCount();
    static void ClearLines();

private:
    template <class... Args>
    static void Emit(LogLevel level, fmt::format_string<Args...> format, Args&&... args) {
        std::string text;
        try {
            text = fmt::format(format, std::forward<Args>(args)...);
        } catch (...) {
            return;  // a value whose formatter throws; nothing sensible to print
        }
        Write(level, text);
    }
};

// Test helper: records the lines logged during its lifetime.
//
// Construction clears the record, turns the log on at level Info and silences the console;
// destruction restores the three switches as they were. Lines() returns what was recorded
// since construction.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] std::vector<LogLine> Lines() const;
    // True when a line of `level` contains every one of `fragments`.
    [[nodiscard]] bool Contains(LogLevel level, std::initializer_list<std::string_view> fragments) const;
    [[nodiscard]] std::size_t Count(LogLevel level) const;

private:
    bool _wasEnabled;
    LogLevel _previousMinimum;
    bool _hadConsole;
};

}  // namespace engine
