// Runs of the application: what a window (on SDL's dummy video driver) shows before the first
// frame, and the per-frame hook benchmarks read.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/app/Application.h"
#include "engine/core/Component.h"
#include "engine/core/TypeBuilder.h"
#include "engine/time/GameClock.h"
#include "support/Sandforge.h"

namespace {

long long SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Notes, on its first frame, how many pictures the window has shown, and when.
class FirstFrameProbe : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<FirstFrameProbe>& /*type*/) {}
    static inline long long picturesAtStart = -1;
    static inline long long startNs = 0;

protected:
    void Start() override {
        picturesAtStart = engine::Application::Current()->PresentedPictures();
        startNs = SteadyNs();
    }
};
SF_REGISTER_COMPONENT(FirstFrameProbe, "ApplicationTest.FirstFrameProbe", engine::Component);

TEST(Application, TheWindowShowsThePersistentSceneBeforeItsFirstFrame) {
    sandforge::test::TempDir dir;
    std::ofstream(dir.path / "build.json") << R"({"scenes": ["Boot.json"]})";
    std::ofstream(dir.path / "Boot.json") << R"({"objects": [{"name": "Probe", "components": [{"type": "ApplicationTest.FirstFrameProbe"}]}]})";
    engine::RunOptions options;
    options.contentDir = dir.path;
    options.saveDir = dir.path / "save";
    options.frames = 2;
    options.logLevel = "error";
    options.report = dir.path / "report.json";
    FirstFrameProbe::picturesAtStart = -1;
    const long long beforeRun = SteadyNs();
    engine::Application app(options);
    ASSERT_EQ(app.Run(), 0);
    // The first picture is the scene as created; the first frame's own steps (which may switch
    // screens) come after it.
    EXPECT_EQ(FirstFrameProbe::picturesAtStart, 1);
    EXPECT_EQ(app.PresentedPictures(), 3);
    // The report keeps when that first picture was shown: after the run began, before the
    // first frame, not at a later present.
    const nlohmann::json report = nlohmann::json::parse(std::ifstream(options.report));
    ASSERT_TRUE(report.contains("firstPictureClockNs"));
    const long long shown = report["firstPictureClockNs"].get<long long>();
    EXPECT_GT(shown, beforeRun);
    EXPECT_LE(shown, FirstFrameProbe::startNs);
}

TEST(Application, AfterFrameRunsOnceAfterEachFrameOfTheRun) {
    sandforge::test::TempDir dir;
    std::ofstream(dir.path / "build.json") << R"({"scenes": ["Boot.json"]})";
    std::ofstream(dir.path / "Boot.json") << R"({"objects": [{"name": "Probe"}]})";
    engine::RunOptions options;
    options.headless = true;
    options.contentDir = dir.path;
    options.saveDir = dir.path / "save";
    options.frames = 5;
    options.logLevel = "error";
    std::vector<long long> framesSeen;
    options.afterFrame = [&] { framesSeen.push_back(engine::Engine::Current().Clock().FrameCount()); };
    engine::Application app(options);
    ASSERT_EQ(app.Run(), 0);
    EXPECT_EQ(framesSeen, (std::vector<long long>{1, 2, 3, 4, 5}));
}

}  // namespace
