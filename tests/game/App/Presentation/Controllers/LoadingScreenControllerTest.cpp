/*
 * Runs the loading screen frame by frame and checks its label, its stepped fill and how long it
 * holds back the game canvas. LaunchWithLoadingBar writes a build whose slider and text are wired
 * to the controller and launches it; the tests then call Step and read the bar, the label and the
 * shown canvas. The first load fills the bar in two or three steps depending on a random draw,
 * which SeedWithFirstDraw makes predictable. Later loads find the bar full and do not fill it
 * again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "App/AppModules/GameManager.h"
#include "App/AppModules/LevelSceneManager.h"
#include "App/Presentation/Controllers/LoadingScreenController.h"
#include "engine/core/Find.h"
#include "engine/services/Random.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/App/AppFixture.h"

namespace {

using sandforge::test::AppFixture;
using sandforge::test::PersistentSceneOptions;
using Velt::App::LoadingScreenController;
using Velt::App::Managers::LevelSceneManager;

// Seconds spent moving the bar, without the pauses between steps.
constexpr float kLoadTime = 1.3f;

// A seed whose generator draws `r` first from 0..99, as the fill does.
std::uint64_t SeedWithFirstDraw(int r) {
    // Seeds are tried upwards from 1. An r outside 0..99 can never be drawn, so the search would
    // not end.
    for (std::uint64_t seed = 1;; ++seed) {
        engine::Random random(seed);
        if (random.Range(0, 100) == r) return seed;
    }
}

class LoadingScreenControllerTest : public AppFixture {
protected:
    void LaunchWithLoadingBar() {
        PersistentSceneOptions options;
        options.loadingCanvasType = "Velt.App.LoadingScreenController";
        // Doubled braces are fmt's escape for literal ones; only the last pair is replaced, by the
        // load time.
        options.loadingCanvasFields = fmt::format(R"("_slider": {{"ref": "bar"}}, "_percentage": {{"ref": "label"}}, "_loadTime": {})", kLoadTime);
        options.loadingCanvasChildren = R"(
            {"name": "Bar", "id": "bar", "rect": {}, "components": [{"type": "Slider", "fields": {"_minValue": 0, "_maxValue": 100, "_value": 30}}]},
            {"name": "Label", "id": "label", "rect": {}, "components": [{"type": "Text", "fields": {"_text": "?"}}]})";
        WriteBuild(2, options);
        Launch();
    }
    // The true argument also finds inactive objects, which is needed once the loading canvas is
    // hidden.
    [[nodiscard]] static engine::Slider& Bar() { return *engine::FindObject("Canvases/LoadingCanvas/Bar", true)->GetComponent<engine::Slider>(); }
    [[nodiscard]] static const std::string& Label() {
        return engine::FindObject("Canvases/LoadingCanvas/Label", true)->GetComponent<engine::Text>()->GetText();
    }
    [[nodiscard]] static LoadingScreenController& Loading() {
        return *engine::FindObject("Canvases/LoadingCanvas", true)->GetComponent<LoadingScreenController>();
    }
};

TEST_F(LoadingScreenControllerTest, PercentageIsTheValueRoundedUp) {
    LaunchWithLoadingBar();
    // Any fraction counts as a full percent, so 0.001 gives 1% and 42.1 gives 43%, while the whole
    // value 42.0 stays at 42%.
    const std::vector<std::pair<float, std::string>> cases = {
        {0.0f, "0%"}, {99.01f, "100%"}, {42.1f, "43%"}, {42.0f, "42%"}, {0.001f, "1%"}, {100.0f, "100%"}};
    for (const auto& [value, text] : cases) {
        Loading().SetPercentageText(value);
        EXPECT_EQ(Label(), text) << value;
    }
}

TEST_F(LoadingScreenControllerTest, FirstDrawDecidesBetweenThreeAndTwoSteps) {
    struct Case {
        int r;
        int steps;
    };
    // 50 and 51 sit on either side of the boundary: a draw up to 50 gives three steps, a higher
    // one two. 0 and 99 are the ends of the range.
    for (const Case c : {Case{50, 3}, Case{51, 2}, Case{0, 3}, Case{99, 2}}) {
        SCOPED_TRACE(fmt::format("r = {}", c.r));
        // Each case needs a first load again, so scenes and static state are cleared before the
        // launch. The seed is set last before launching, so that the fill gets the generator's
        // first draw.
        _engine.Scenes().UnloadAll();
        ResetStatics();
        _engine.Random().Seed(SeedWithFirstDraw(c.r));
        LaunchWithLoadingBar();

        Step();  // the first frame: the level load starts and the loading canvas fills from 0
        const double fillStart = engine::Time::GameTime();
        EXPECT_TRUE(Loading().IsFilling());
        std::vector<float> values;
        double shownGameAt = -1.0;
        // The cap of 300 frames keeps a fill that never finishes from hanging the test;
        // shownGameAt then stays at -1 and the assertion after the loop fails.
        for (int frame = 0; frame < 300 && shownGameAt < 0.0; ++frame) {
            // Sampled before the canvas is checked, so the last entry is the bar's value in the
            // very frame the game canvas appears.
            values.push_back(Bar().Value());
            EXPECT_EQ(Label(), fmt::format("{}%", static_cast<int>(std::ceil(values.back())))) << "frame " << frame;
            if (Shown() == CanvasType::GameUI) {
                shownGameAt = engine::Time::GameTime();
            } else {
                EXPECT_EQ(Shown(), CanvasType::LoadingScreen) << "frame " << frame;
            }
            Step();
        }
        // The level scene was in long before, yet the game canvas waited for the full bar.
        ASSERT_GT(shownGameAt, 0.0);
        EXPECT_EQ(values.back(), 100.0f);
        EXPECT_EQ(Label(), "100%");
        // There is one pause fewer than there are steps: three steps take 1.3 + 0.4 = 1.7 s, two
        // take 1.3 + 0.2 = 1.5 s.
        const double fillTime = kLoadTime + 0.2 * (c.steps - 1);
        EXPECT_GE(shownGameAt - fillStart, fillTime - 1e-3);
        EXPECT_LE(shownGameAt - fillStart, fillTime + 4.0 / 60.0);

        // Each pause of 0.2 s between steps holds the bar at that step's target.
        std::vector<float> plateaus;
        // Ten equal samples in a row count as a pause; at 60 frames a second 0.2 s is about
        // twelve. The ends 0 and 100 are left out because the bar may rest there too. A longer
        // pause matches at several starting points, so a value equal to the last one recorded is
        // skipped. Adding 10 to i, rather than subtracting it from the unsigned size, avoids
        // wrapping when there are few samples.
        for (size_t i = 0; i + 10 < values.size(); ++i) {
            const float v = values[i];
            bool held = v > 0.0f && v < 100.0f;
            for (size_t j = i; held && j < i + 10; ++j) held = values[j] == v;
            if (held && (plateaus.empty() || plateaus.back() != v)) plateaus.push_back(v);
        }
        // This must be fatal, because the checks below index the plateaus by step.
        ASSERT_EQ(static_cast<int>(plateaus.size()), c.steps - 1);
        EXPECT_EQ(plateaus[0], std::floor(plateaus[0])) << "step targets are whole numbers";
        if (c.steps == 3) {
            EXPECT_GE(plateaus[0], 60.0f);
            EXPECT_LE(plateaus[0], 69.0f);
            // The second target is relative to the first, so it lies between 60 + 10 = 70 and 69 +
            // 27 = 96, always short of the full bar.
            EXPECT_GE(plateaus[1] - plateaus[0], 10.0f);
            EXPECT_LE(plateaus[1] - plateaus[0], 27.0f);
        } else {
            EXPECT_GE(plateaus[0], 55.0f);
            EXPECT_LE(plateaus[0], 89.0f);
        }
    }
}

TEST_F(LoadingScreenControllerTest, LaterLoadsKeepTheFullBarAndEndWithTheLoad) {
    LaunchWithLoadingBar();
    StepUntilLoaded();
    ASSERT_EQ(Shown(), CanvasType::GameUI);
    Game().NextLevelCallback();
    EXPECT_EQ(Shown(), CanvasType::LoadingScreen);
    EXPECT_EQ(Bar().Value(), 100.0f);
    EXPECT_FALSE(Loading().IsFilling());
    int frames = 0;
    // Counts the frames the second load takes; the limit of 60 only stops a load that never ends.
    for (; LevelSceneManager::LevelLoadInProgress() && frames < 60; ++frames) {
        EXPECT_EQ(Shown(), CanvasType::LoadingScreen);
        Step();
    }
    EXPECT_LE(frames, 6) << "no second fill to wait for";
    EXPECT_EQ(Shown(), CanvasType::GameUI);
    EXPECT_EQ(LoadedLevelIndex(), 2);
}

TEST_F(LoadingScreenControllerTest, KilledFillDoesNotHoldTheLoad) {
    LaunchWithLoadingBar();
    Step();
    EXPECT_TRUE(Loading().IsFilling());
    // Killing the tweens stops the fill partway. The load waits only while IsFilling is true, so
    // it can end within the six frames below, far fewer than an undisturbed fill needs.
    _engine.Tweens().KillAll();
    EXPECT_FALSE(Loading().IsFilling());
    Step(6);
    EXPECT_EQ(Shown(), CanvasType::GameUI);
    EXPECT_FALSE(LevelSceneManager::LevelLoadInProgress());
}

}  // namespace
