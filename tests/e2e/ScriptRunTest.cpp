/*
 * Plays timed scripts of taps, clicks and quits against a tiny scene and reads the outcome from
 * the JSON report. RunScript writes the scene and the script into the test's folder, runs the game
 * and returns the parsed report, in which HasObject looks for the lamp. Pressing the button
 * deactivates the lamp, so its absence from the report shows that the click ran, and its presence
 * shows that nothing was hit.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "support/Sandforge.h"

using sandforge::test::RunSandforge;
using sandforge::test::TempDir;

namespace {

// A persistent scene with one full-screen button whose click hides the "Lamp" object.
constexpr const char* kScene = R"({"objects": [
  {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
  {"name": "Lamp", "id": "lamp"},
  {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
    {"name": "Switch", "rect": {"anchorMin": [0.25, 0.25], "anchorMax": [0.75, 0.5]},
     "components": [{"type": "Image"},
                    {"type": "Button", "fields": {"_onClick": [{"target": "lamp", "method": "GameObject.SetActive", "arg": false}]}}]}]}
]})";

nlohmann::json RunScript(const TempDir& dir, const std::string& script, std::string* output = nullptr) {
    std::filesystem::create_directories(dir.path / "content/scenes");
    std::ofstream(dir.path / "content/build.json") << R"({"scenes": ["scenes/P.json"]})";
    std::ofstream(dir.path / "content/scenes/P.json") << kScene;
    std::ofstream(dir.path / "script.json") << script;
    const auto report = dir.path / "report.json";
    // The 5 seconds are only an upper bound, as the scripts quit earlier.
    const auto result = RunSandforge({"--headless", "--seconds", "5", "--content", (dir.path / "content").string(),
                                      "--save-dir", dir.path.string(), "--script", (dir.path / "script.json").string(),
                                      "--report", report.string()});
    if (output) *output = result.output;
    // EXPECT is used because ASSERT needs a function that returns void.
    EXPECT_EQ(result.exitCode, 0) << result.output;
    std::ifstream in(report);
    // With exceptions turned off, a missing or broken report comes back as a discarded value,
    // which callers can test with is_discarded.
    return nlohmann::json::parse(in, nullptr, false);
}

bool HasObject(const nlohmann::json& report, const std::string& path) {
    for (const auto& o : report["objects"]) {
        if (o["path"] == path) return true;
    }
    return false;
}

TEST(ScriptRun, ATapOnAButtonRunsItsClickAndQuitEndsTheRun) {
    TempDir dir;
    // On a 1080x1920 screen the anchors put the button at x 270 to 810 and, counted down from the
    // top, y 960 to 1440. The tap at (540, 1200) is its exact centre.
    const auto report = RunScript(dir, R"([{"at": 0.5, "do": "tap", "screen": [540, 1200]}, {"at": 1.0, "do": "quit"}])");
    ASSERT_FALSE(report.is_discarded());
    EXPECT_FALSE(HasObject(report, "Lamp"));
    // A game time near 1.0 instead of 5 shows that the quit step ended the run.
    EXPECT_NEAR(report["gameTime"].get<double>(), 1.0, 0.02);
}

TEST(ScriptRun, ATapBesideTheButtonDoesNothingAndButtonsAreFoundByName) {
    TempDir dir;
    // The point (100, 100) lies left of the button and above it.
    const auto missed = RunScript(dir, R"([{"at": 0.5, "do": "tap", "screen": [100, 100]}, {"at": 1.0, "do": "quit"}])");
    EXPECT_TRUE(HasObject(missed, "Lamp"));
    // A second folder keeps the first run's save files and report away from this run, so an old
    // report cannot be mistaken for the new one.
    TempDir dir2;
    const auto clicked = RunScript(dir2, R"([{"at": 0.5, "do": "click", "button": "Switch"}, {"at": 1.0, "do": "quit"}])");
    EXPECT_FALSE(HasObject(clicked, "Lamp"));
}

TEST(ScriptRun, MissingTargetsAreLoggedAndMalformedScriptsRefused) {
    TempDir dir;
    std::string output;
    // A click on an unknown button must not end the run: RunScript still expects exit code 0,
    // reached through the quit at 0.5.
    const auto report = RunScript(dir, R"([{"at": 0.2, "do": "click", "button": "Nope"}, {"at": 0.5, "do": "quit"}])", &output);
    bool logged = false;
    for (const auto& line : report["log"]) logged = logged || line["text"].get<std::string>().find("no button \"Nope\"") != std::string::npos;
    EXPECT_TRUE(logged) << output;

    std::ofstream(dir.path / "bad.json") << R"([{"at": 1, "do": "dance"}])";
    // The game is started directly because RunScript would count the nonzero exit code as a
    // failure.
    const auto refused = RunSandforge({"--headless", "--frames", "5", "--save-dir", dir.path.string(), "--script",
                                       (dir.path / "bad.json").string()});
    EXPECT_NE(refused.exitCode, 0);
    // The message has to lead to the exact spot: /0/do is the "do" field of the first step.
    EXPECT_NE(refused.output.find("bad.json: /0/do: unknown action \"dance\""), std::string::npos) << refused.output;
}

}  // namespace
