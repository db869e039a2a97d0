/*
 * Sends progression events through an AnalyticsClient that writes into a temporary directory, then
 * reads the file back and compares it with the client's own list of events. The file outlives a
 * run and grows by one JSON line for each event, while the list holds only what this client was
 * given. Failed writes must show up in the log and in the event's written flag, not as exceptions.
 */
#include "engine/services/Analytics.h"

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "TempDirectory.h"
#include "engine/services/Log.h"

namespace {

using engine::AnalyticsClient;
using engine::LogCapture;
using engine::LogLevel;
using engine::ProgressionStatus;
using servicestest::ReadText;
using servicestest::TempDirectory;
using servicestest::WriteText;

// Whole seconds, the same unit as the time field, so the two can be compared directly.
std::int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A closing newline adds no empty entry, while a last line without one still counts.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(AnalyticsTest, EachEventIsOneJsonLine) {
    TempDirectory dir;
    AnalyticsClient client(dir.Path());
    // The clock is read before and after the events, so their times can be checked against a range
    // without a fake clock.
    const std::int64_t before = NowSeconds();
    client.ProgressionEvent(ProgressionStatus::Start, "level0003");
    client.ProgressionEvent(ProgressionStatus::Complete, "level0003");
    client.ProgressionEvent(ProgressionStatus::Fail, "level12345");
    const std::int64_t after = NowSeconds();

    EXPECT_EQ(client.FilePath(), dir / "analytics.jsonl");
    const std::vector<std::string> lines = Lines(ReadText(client.FilePath()));
    ASSERT_EQ(lines.size(), 3u);
    const char* statuses[] = {"Start", "Complete", "Fail"};
    const char* names[] = {"level0003", "level0003", "level12345"};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        // rfind from position 0 finds only a match at the very start, so this pins the order of
        // the keys and the lack of spaces, which parsing the JSON would not notice.
        EXPECT_EQ(lines[i].rfind(fmt::format(R"({{"event":"progression","status":"{}","name":"{}","time":)",
                                             statuses[i], names[i]),
                                 0),
                  0u);
        const auto json = nlohmann::json::parse(lines[i]);
        EXPECT_GE(json["time"].get<std::int64_t>(), before);
        EXPECT_LE(json["time"].get<std::int64_t>(), after);

        const engine::AnalyticsEvent& event = client.Events().at(i);
        EXPECT_EQ(engine::ProgressionStatusName(event.status), statuses[i]);
        EXPECT_EQ(event.name, names[i]);
        EXPECT_EQ(event.time, json["time"].get<std::int64_t>());
        EXPECT_TRUE(event.written);
    }
}

TEST(AnalyticsTest, AppendsToEarlierRunsAndClosesAnUnfinishedLine) {
    TempDirectory dir;
    // The second line is cut off without a newline, as after a crash. The client has to end it
    // first, or its own event would be glued to the fragment and there would be two lines, not
    // three.
    WriteText(dir / "analytics.jsonl", "{\"event\":\"progression\"}\n{\"event\":\"progr");
    AnalyticsClient client(dir.Path());
    client.ProgressionEvent(ProgressionStatus::Complete, "level0001");

    const std::vector<std::string> lines = Lines(ReadText(client.FilePath()));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "{\"event\":\"progr");
    EXPECT_EQ(nlohmann::json::parse(lines[2])["name"], "level0001");
    EXPECT_EQ(client.Events().size(), 1u) << "only this run's events";
}

TEST(AnalyticsTest, FailuresAreLoggedNotThrown) {
    TempDirectory dir;
    // A plain file takes the name the client needs for its directory, so the write has to fail.
    WriteText(dir / "blocked", "a file where the directory should be");
    LogCapture log;
    AnalyticsClient client(dir / "blocked");
    client.ProgressionEvent(ProgressionStatus::Complete, "level0001");
    client.ProgressionEvent(ProgressionStatus::Start, "");

    // The event that could not be written is still listed, marked as unwritten, whereas the one
    // with the empty name is refused and leaves only a warning.
    ASSERT_EQ(client.Events().size(), 1u);
    EXPECT_FALSE(client.Events()[0].written);
    EXPECT_TRUE(log.Contains(LogLevel::Error, {"analytics.jsonl"}));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, {"empty name"}));
}

}  // namespace
