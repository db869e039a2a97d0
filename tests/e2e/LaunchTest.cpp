/*
 * Launches the shipped game headless and checks what a player meets at startup: the scenes and
 * canvas that come up, the loading bar half a second in, and how the save file is written, read
 * back and set aside when damaged. RunGame starts the program on a save folder and returns its
 * parsed report, whose log LogHas searches. The save folder is what one launch hands to the next,
 * so the test that launches twice passes the same folder both times.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/Sandforge.h"

namespace {

using nlohmann::json;
using sandforge::test::RunSandforge;
using sandforge::test::TempDir;

// A missing or malformed file gives a discarded value instead of an exception, so callers test the
// result before relying on its keys.
json ReadJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    return json::parse(in, nullptr, false);
}

// The level must match exactly, while the fragment may sit anywhere in the text. The report is
// const, so it must already hold "log": a const lookup cannot add a missing key.
bool LogHas(const json& report, const std::string& level, const std::string& fragment) {
    for (const auto& line : report["log"]) {
        if (line["level"] == level && line["text"].get<std::string>().find(fragment) != std::string::npos) return true;
    }
    return false;
}

// Runs the shipped game headless for `seconds` with its save files in `saveDir`.
json RunGame(const std::filesystem::path& saveDir, const std::string& seconds, const std::filesystem::path& report) {
    const auto result = RunSandforge({"--headless", "--save-dir", saveDir.string(), "--seconds", seconds, "--report", report.string()});
    // A fatal ASSERT needs a void function, so a failed run is recorded here and the caller still
    // gets whatever report exists.
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return ReadJson(report);
}

TEST(Launch, FirstLaunchLoadsLevelOneBesideThePersistentSceneAndShowsTheGameCanvas) {
    TempDir dir;
    const json report = RunGame(dir.path / "save", "4", dir.path / "report.json");
    ASSERT_FALSE(report.is_discarded());
    EXPECT_EQ(report["scenes"], json::parse(R"(["Persistent", "Level1"])"));
    EXPECT_EQ(report["activeScene"], "Level1");
    EXPECT_EQ(report["canvas"], "GameUI");
    EXPECT_EQ(report["level"], 1);
    EXPECT_TRUE(LogHas(report, "info", "Player data loaded from file."));
    EXPECT_FALSE(LogHas(report, "info", "Save data saved to file.")) << "nothing is saved in the first five seconds";
}

struct Pixel {
    int r, g, b;
};

// Rows are pitch bytes apart, which can be more than width times pixel size, so the address uses
// pitch: (200, 1000) starts 1000 * pitch + 200 * BytesPerPixel bytes in. Copying just
// BytesPerPixel bytes serves several pixel formats without an unaligned read. x and y must lie
// inside the surface.
Pixel At(SDL_Surface* s, int x, int y) {
    Uint32 value = 0;
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    std::memcpy(&value, p, s->format->BytesPerPixel);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(value, s->format, &r, &g, &b);
    return {r, g, b};
}

TEST(Launch, HalfASecondInTheLoadingBarIsFillingWithItsPercentage) {
    TempDir dir;
    const auto shot = dir.path / "shot.png";
    const auto reportPath = dir.path / "report.json";
    const auto result = RunSandforge({"--headless", "--save-dir", (dir.path / "save").string(), "--seconds", "0.5",
                                      "--screenshot", shot.string(), "--report", reportPath.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const json report = ReadJson(reportPath);
    EXPECT_EQ(report["canvas"], "LoadingScreen");
    EXPECT_EQ(report["activeScene"], "Level1") << "the level is in; the bar is still filling";
    // -1 lies outside the bar's range, so a report without the bar fails the check for a value
    // above 0.
    double value = -1.0;
    std::string label;
    for (const auto& object : report["objects"]) {
        if (object["path"] == "Canvases/LoadingCanvas/LoadingBar") value = object["fields"]["Slider"]["_value"].get<double>();
        if (object["path"] == "Canvases/LoadingCanvas/Percentage") label = object["text"].get<std::string>();
    }
    EXPECT_GT(value, 0.0);
    EXPECT_LT(value, 100.0);
    // The label rounds the bar's value up: 12.3 would read "13%".
    EXPECT_EQ(label, std::to_string(static_cast<int>(std::ceil(value))) + "%");

    // The bar, 780 x 72 reference pixels centred 20 px below the middle: filled at its left
    // end in the bar's orange, still dark brown at its right end, over the light desert sky.
    SDL_Surface* image = IMG_Load(shot.string().c_str());
    ASSERT_NE(image, nullptr) << IMG_GetError();
    // The sample points below are absolute pixels, so they mean nothing at another picture size.
    ASSERT_EQ(image->w, 1080);
    ASSERT_EQ(image->h, 1920);
    // Centred on x = 540 and y = 980, the bar spans x 150 to 930 and y 944 to 1016. This point is
    // 50 px inside its left end, and the one at x = 910 is 20 px inside its right end.
    const Pixel filled = At(image, 200, 1000);
    EXPECT_GT(filled.r, 200);
    EXPECT_GT(filled.g, 90);
    EXPECT_LT(filled.g, 150);
    EXPECT_LT(filled.b, 70);
    const Pixel empty = At(image, 910, 1000);
    EXPECT_LT(empty.r, 120);
    EXPECT_LT(empty.g, 70);
    const Pixel sky = At(image, 100, 100);
    EXPECT_GT(sky.r, 220);
    EXPECT_GT(sky.g, 180);
    SDL_FreeSurface(image);
}

TEST(Launch, QuitAfterFiveSecondsSavesAndTheNextLaunchPlaysTheStoredLevel) {
    TempDir dir;
    const auto save = dir.path / "save";
    // Six seconds goes past the first five, in which nothing is saved.
    const json first = RunGame(save, "6", dir.path / "first.json");
    EXPECT_TRUE(LogHas(first, "info", "Save data saved to file."));
    json store = ReadJson(save / "save.json");
    ASSERT_TRUE(store.contains("saveData")) << store.dump();
    EXPECT_EQ(store["saveData"]["Level"], 1);

    // A later launch plays the stored level's own scene.
    store["saveData"]["Level"] = 3;
    std::ofstream(save / "save.json") << store.dump();
    const json second = RunGame(save, "3", dir.path / "second.json");
    EXPECT_EQ(second["level"], 3);
    EXPECT_EQ(second["activeScene"], "Level3");
}

TEST(Launch, DamagedSaveFileIsSetAsideAndTheGameStartsFresh) {
    TempDir dir;
    const auto save = dir.path / "save";
    std::filesystem::create_directories(save);
    // The JSON breaks off inside an object. Level 7 is in the readable part, so a partly used file
    // would show up as level 7 instead of 1.
    std::ofstream(save / "save.json") << "{\"saveData\": {\"Level\": 7,";
    const json report = RunGame(save, "3", dir.path / "report.json");
    EXPECT_EQ(report["level"], 1);
    EXPECT_EQ(report["canvas"], "GameUI");
    EXPECT_TRUE(LogHas(report, "warning", "set aside"));
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(save)) {
        if (entry.path().filename().string().find("unreadable") != std::string::npos) kept.push_back(entry.path().string());
    }
    ASSERT_EQ(kept.size(), 1u);
    std::ifstream in(kept.front());
    // The file set aside must keep the damaged text byte for byte, so it is read raw and not
    // parsed.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{\"saveData\": {\"Level\": 7,");
}

}  // namespace
