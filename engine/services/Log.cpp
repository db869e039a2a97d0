/*
 * All logging shares one process-wide state: the switches, the recorded lines and the console
 * logger. Write checks the switches, repairs the text, prints it and then records it, so a failed
 * print does not lose the line. LogCapture has no record of its own; it changes the shared
 * switches and reads the shared lines, so clearing the record during a capture also empties what
 * the capture sees.
 */
#include "engine/services/Log.h"

#include "engine/services/Utf8.h"

#include <cctype>
#include <deque>
#include <memory>

#include <spdlog/logger.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace engine {
namespace {

struct LogState {
    bool enabled = true;
    LogLevel minimum = LogLevel::Info;
    bool console = true;
    std::deque<LogLine> lines;
    std::uint64_t recordedCount = 0;
    std::shared_ptr<spdlog::logger> logger;
};

// The state is built on the first call, so logging also works from the constructors of other
// static objects.
LogState& State() {
    static LogState state;
    return state;
}

spdlog::logger* ConsoleLogger(LogState& state) {
    // When creation fails the pointer stays null, so the next printed line tries again.
    if (!state.logger) {
        try {
            auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_st>();
            state.logger = std::make_shared<spdlog::logger>("engine", std::move(sink));
            state.logger->set_pattern("[%l] %v");
            // spdlog's own filter is left fully open, which makes Accepts the only place that
            // drops lines by level.
            state.logger->set_level(spdlog::level::trace);
            state.logger->flush_on(spdlog::level::trace);
        } catch (...) {
            state.logger.reset();
        }
    }
    return state.logger.get();
}

spdlog::level::level_enum SpdlogLevel(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
        case LogLevel::Off: break;
    }
    return spdlog::level::off;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Off: break;
    }
    return "off";
}

std::optional<LogLevel> ParseLogLevel(std::string_view text) {
    std::string lower(text);
    // std::tolower is undefined for negative values other than EOF, so bytes above 127 are made
    // unsigned first.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (LogLevel level : {LogLevel::Info, LogLevel::Warning, LogLevel::Error, LogLevel::Off}) {
        if (lower == LogLevelName(level)) return level;
    }
    return std::nullopt;
}

// The comparison relies on the declared order Info, Warning, Error, Off. With minimum Warning,
// Error passes and Info does not. Off ranks highest and would pass the comparison, so it is
// excluded by name.
bool Log::Accepts(LogLevel level) {
    const LogState& state = State();
    return state.enabled && level != LogLevel::Off && state.minimum != LogLevel::Off &&
           level >= state.minimum;
}

void Log::Write(LogLevel level, std::string_view rawText) {
    if (!Accepts(level)) return;
    // Lines quote file names and file contents; the report that carries them is UTF-8 only.
    const std::string validText = IsValidUtf8(rawText) ? std::string() : ValidUtf8(rawText);
    // An empty validText means rawText was already valid or empty and is used without a copy. The
    // view points into one of the two, so both must live until the line is recorded.
    const std::string_view text = validText.empty() ? rawText : std::string_view(validText);
    LogState& state = State();
    if (state.console) {
        if (spdlog::logger* logger = ConsoleLogger(state)) {
            try {
                // Passed as a plain string view, the text is not treated as a format string, so
                // braces in it print as they are.
                logger->log(SpdlogLevel(level), spdlog::string_view_t(text.data(), text.size()));
            } catch (...) {
                // A broken console must not take the game down; the line is still recorded.
            }
        }
    }
    // Dropping the oldest line before adding keeps the record at MaxRecordedLines or fewer.
    if (state.lines.size() >= MaxRecordedLines) state.lines.pop_front();
    state.lines.push_back(LogLine{level, std::string(text)});
    ++state.recordedCount;
}

bool Log::Enabled() { return State().enabled; }
void Log::SetEnabled(bool enabled) { State().enabled = enabled; }

LogLevel Log::MinimumLevel() { return State().minimum; }
void Log::SetMinimumLevel(LogLevel level) { State().minimum = level; }

bool Log::ConsoleOutput() { return State().console; }
void Log::SetConsoleOutput(bool enabled) { State().console = enabled; }

std::vector<LogLine> Log::Lines() {
    const LogState& state = State();
    return {state.lines.begin(), state.lines.end()};
}

std::uint64_t Log::RecordedCount() { return State().recordedCount; }

// The running count is left alone, so RecordedCount can exceed the number of lines held.
void Log::ClearLines() { State().lines.clear(); }

// The switches are saved in the initializer list, before the body changes them. Lines cleared here
// are not brought back by the destructor.
LogCapture::LogCapture()
    : _wasEnabled(Log::Enabled()), _previousMinimum(Log::MinimumLevel()), _hadConsole(Log::ConsoleOutput()) {
    Log::ClearLines();
    Log::SetEnabled(true);
    Log::SetMinimumLevel(LogLevel::Info);
    Log::SetConsoleOutput(false);
}

LogCapture::~LogCapture() {
    Log::SetEnabled(_wasEnabled);
    Log::SetMinimumLevel(_previousMinimum);
    Log::SetConsoleOutput(_hadConsole);
}

std::vector<LogLine> LogCapture::Lines() const { return Log::Lines(); }

// One line must hold all the fragments, in any order and with matching letter case. With no
// fragments, any line of that level matches.
bool LogCapture::Contains(LogLevel level, std::initializer_list<std::string_view> fragments) const {
    for (const LogLine& line : Log::Lines()) {
        if (line.level != level) continue;
        bool all = true;
        for (std::string_view fragment : fragments) {
            if (line.text.find(fragment) == std::string::npos) {
                all = false;
                break;
            }
        }
        if (all) return true;
    }
    return false;
}

// Counts this exact level, not the more severe ones.
std::size_t LogCapture::Count(LogLevel level) const {
    std::size_t count = 0;
    for (const LogLine& line : Log::Lines()) {
        if (line.level == level) ++count;
    }
    return count;
}

}  // namespace engine
