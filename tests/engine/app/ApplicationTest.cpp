// Runs of the application: what a window (on SDL's dummy video driver) shows before the first
// frame, and the per-frame hook benchmarks read.

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "engine/Engine.h"
#include "engine/app/Application.h"
#include "engine/core/Component.h"
#include "engine/core/TypeBuilder.h"
#include "engine/time/GameClock.h"
#include "support/Sandforge.h"

namespace {

// Notes, on its first frame, how many pictures the window has shown.
class FirstFrameProbe : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<FirstFrameProbe>& /*type*/) {}
    static inline long long picturesAtStart = -1;

protected:
    void Start() override { picturesAtStart = engine::Application::Current()->PresentedPictures(); }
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
    FirstFrameProbe::picturesAtStart = -1;
    engine::Application app(options);
    ASSERT_EQ(app.Run(), 0);
    // The first picture is the scene as created; the first frame's own steps (which may switch
    // screens) come after it.
    EXPECT_EQ(FirstFrameProbe::picturesAtStart, 1);
    EXPECT_EQ(app.PresentedPictures(), 3);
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
