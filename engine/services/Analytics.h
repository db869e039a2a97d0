#pragma once

// The analytics client: progression events appended as JSON lines to `<dir>/analytics.jsonl`.
//
// One line per event, written and flushed at once:
//   {"event":"progression","status":"Complete","name":"level0003","time":1700000000}
// `time` is the wall clock in whole Unix seconds. A line left unfinished by a crash is closed
// before the next one is appended, so every complete line stays parseable.
// Failures (no directory, disk full) are logged as errors and never thrown; the event is
// still listed by Events() with `written` false. Main thread only.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ProgressionStatus { Start, Complete, Fail };

// "Start", "Complete" or "Fail", as written to the file.
[[nodiscard]] std::string_view ProgressionStatusName(ProgressionStatus status);

struct AnalyticsEvent {
    ProgressionStatus status = ProgressionStatus::Start;
    std::string name;
    std::int64_t time = 0;  // Unix seconds
    bool written = false;   // false when the line could not be appended
};

class AnalyticsClient {
public:
    // Creates `directory` if needed (a failure is logged; events are then not written).
    explicit AnalyticsClient(std::filesystem::path directory);

    // Appends one progression event. An empty name is refused with a warning.
    void ProgressionEvent(ProgressionStatus status, std::string_view name);

    // Every event this client was asked to send during the run, oldest first.
    [[nodiscard]] const std::vector<AnalyticsEvent>& Events() const { return _events; }

    // `<directory>/analytics.jsonl`.
    [[nodiscard]] const std::filesystem::path& FilePath() const { return _path; }

private:
    bool Append(const std::string& line);

    std::filesystem::path _path;
    std::vector<AnalyticsEvent> _events;
};

}  // namespace engine
