/*
 * Records progression events both in memory and as JSON lines on disk. ProgressionEvent stamps the
 * event with the time, serialises it and hands the line to Append, which opens and closes the file
 * on each call, so no handle is held between events. An event with a name joins the in-memory list
 * whether or not its line reached the file.
 */
#include "engine/services/Analytics.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/services/Log.h"

namespace engine {

std::string_view ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "Start";
        case ProgressionStatus::Complete: return "Complete";
        case ProgressionStatus::Fail: return "Fail";
    }
    return "Start";
}

AnalyticsClient::AnalyticsClient(std::filesystem::path directory) : _path(directory / "analytics.jsonl") {
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    if (ec) Log::Error("Cannot create the analytics directory {}: {}", directory.string(), ec.message());
}

void AnalyticsClient::ProgressionEvent(ProgressionStatus status, std::string_view name) {
    if (name.empty()) {
        Log::Warning("Analytics progression event with an empty name is not sent.");
        return;
    }
    AnalyticsEvent event;
    event.status = status;
    event.name = std::string(name);
    event.time = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();

    nlohmann::ordered_json json;
    // ordered_json keeps insertion order, so the order of these assignments is the order of the
    // keys in the line.
    json["event"] = "progression";
    json["status"] = ProgressionStatusName(status);
    json["name"] = event.name;
    json["time"] = event.time;
    std::string line;
    // dump throws when the name is not valid UTF-8; the event is then listed with `written` still
    // false.
    try {
        line = json.dump();
    } catch (const nlohmann::json::exception& e) {
        Log::Error("Analytics event \"{}\" not written to {}: {}", event.name, _path.string(), e.what());
        _events.push_back(std::move(event));
        return;
    }
    event.written = Append(line);
    _events.push_back(std::move(event));
}

bool AnalyticsClient::Append(const std::string& line) {
    // Append mode creates a missing file, and the + allows the last byte to be read below.
    std::FILE* file = std::fopen(_path.c_str(), "a+b");
    if (file == nullptr) {
        Log::Error("Cannot open {} for analytics: {}", _path.string(), std::strerror(errno));
        return false;
    }
    // On an empty file the seek to one byte before the end fails, so the first line gets no
    // newline in front of it.
    std::string text;
    // Close a line that a crash left unfinished so this one stays parseable.
    if (std::fseek(file, -1, SEEK_END) == 0 && std::fgetc(file) != '\n') text.push_back('\n');
    text += line;
    text.push_back('\n');
    // C requires a reposition between a read and a write on the same stream.
    std::fseek(file, 0, SEEK_END);
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
    // Saved at once because fclose may overwrite errno.
    const int writeError = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        Log::Error("Cannot append to {} for analytics: {}", _path.string(), std::strerror(written ? errno : writeError));
        return false;
    }
    return true;
}

}  // namespace engine
