/*
 * Drives the program through its command line and judges it by exit code, captured output and the
 * JSON report it writes. One test counts headless frames; the others check how content is refused
 * or accepted, both by a headless run and by --validate. Tests that write files use their own
 * TempDir, so no state passes between them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/Sandforge.h"

using sandforge::test::RunSandforge;
using sandforge::test::TempDir;

TEST(HeadlessRun, RunsTheRequestedFramesAndReports) {
    TempDir dir;
    const auto report = dir.path / "report.json";
    const auto result = RunSandforge({"--headless", "--frames", "60", "--save-dir", dir.path.string(), "--report", report.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::ifstream in(report);
    // With exceptions turned off, a missing or malformed report becomes a discarded value, which
    // the next assertion reports as a plain failure.
    const auto j = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(j["frames"], 60);
    // 60 frames must make 1.0 s of game time, 1/60 s per frame; the tolerance absorbs rounding in
    // the summed steps.
    EXPECT_NEAR(j["gameTime"].get<double>(), 1.0, 1e-4);
    ASSERT_FALSE(j["scenes"].empty());
    EXPECT_EQ(j["scenes"][0], "Persistent");
    // No window, so no time of a first picture shown.
    EXPECT_FALSE(j.contains("firstPictureClockNs"));
}

TEST(HeadlessRun, BrokenContentIsRefusedWithTheFileAndPath) {
    TempDir dir;
    std::filesystem::create_directories(dir.path / "content/scenes");
    // Each temporary stream closes at the end of its statement, so the files are complete on disk
    // before the program starts.
    std::ofstream(dir.path / "content/build.json") << R"({"scenes": ["scenes/P.json"]})";
    std::ofstream(dir.path / "content/scenes/P.json") << R"({"objects": [{"name": 5}]})";
    const auto result = RunSandforge({"--headless", "--frames", "1", "--content", (dir.path / "content").string(),
                                      "--save-dir", dir.path.string()});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.output.find("scenes/P.json: /objects/0/name: expected a string"), std::string::npos) << result.output;

    const auto validate = RunSandforge({"--validate", "--content", (dir.path / "content").string()});
    EXPECT_NE(validate.exitCode, 0);
    EXPECT_NE(validate.output.find("/objects/0/name"), std::string::npos) << validate.output;

    // A scene outside the build (a preview) is checked too.
    std::ofstream(dir.path / "content/scenes/P.json") << R"({"objects": []})";
    // P.json has just been repaired, so the fault left is in a scene that build.json does not
    // list.
    std::ofstream(dir.path / "content/scenes/Preview.json") << R"({"objects": [{"layer": "Sky"}]})";
    const auto preview = RunSandforge({"--validate", "--content", (dir.path / "content").string()});
    EXPECT_NE(preview.exitCode, 0);
    EXPECT_NE(preview.output.find("scenes/Preview.json: /objects/0/layer"), std::string::npos) << preview.output;
}

TEST(HeadlessRun, ShippedContentValidates) {
    const auto result = RunSandforge({"--validate"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
}
