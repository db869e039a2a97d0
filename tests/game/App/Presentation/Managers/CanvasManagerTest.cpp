/*
 * Checks which canvas is active after a switch, which type is remembered as the previous one and
 * what is logged. SetUp launches a one-level build, and the tests call SwitchCanvas and read the
 * result from the objects' active state. An ordinary switch hides the shown canvas, records its
 * type, shows the requested one and logs it; PreviousCanvas goes back without recording or
 * logging. The missing-canvas test loads a second, smaller manager of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/AppModules/GameManager.h"
#include "App/Presentation/Controllers/CanvasController.h"
#include "App/Presentation/Managers/CanvasManager.h"
#include "engine/core/Find.h"
#include "engine/core/TypeBuilder.h"
#include "engine/services/Log.h"
#include "game/App/AppFixture.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using sandforge::test::AppFixture;

// Counts how often its canvas is shown and hidden.
class ShowCounter : public engine::Component {
public:
    int shows = 0;
    int hides = 0;

protected:
    // This also runs when the component is added to an active object, so a counter placed on a
    // shown canvas starts at one.
    void OnEnable() override { ++shows; }
    void OnDisable() override { ++hides; }
};
SF_REGISTER_COMPONENT(ShowCounter, "CanvasManagerTestShowCounter", engine::Component);

class CanvasManagerTest : public AppFixture {
protected:
    void SetUp() override {
        WriteBuild(1);
        Launch();
    }
    [[nodiscard]] static CanvasManager& Canvases() { return *engine::FindFirstObjectOfType<CanvasManager>(); }
    // The names of the canvas objects that are showing.
    [[nodiscard]] static std::vector<std::string> Showing() {
        std::vector<std::string> names;
        // Hidden canvases are collected too and then filtered by their real state, so the result
        // does not depend on what the manager believes is shown.
        for (auto* canvas : engine::FindFirstObjectOfType<CanvasManager>()->GetGameObject().GetComponentsInChildren<CanvasController>(true)) {
            if (canvas->GetGameObject().ActiveInHierarchy()) names.push_back(canvas->GetGameObject().Name());
        }
        return names;
    }
};

TEST_F(CanvasManagerTest, CreationShowsOnlyTheFirstScreenAndRecordsNoPreviousType) {
    EXPECT_EQ(Showing(), std::vector<std::string>{"SplashCanvas"});
    // The first switch had no shown canvas to record. The next one does, and stores SplashScreen.
    EXPECT_EQ(Canvases().PreviousCanvasType(), CanvasType::GameUI) << "untouched by the first switch";
    Canvases().SwitchCanvas(CanvasType::LoadingScreen);
    EXPECT_EQ(Showing(), std::vector<std::string>{"LoadingCanvas"});
    EXPECT_EQ(Canvases().PreviousCanvasType(), CanvasType::SplashScreen);
}

TEST_F(CanvasManagerTest, SwitchLogsTheCanvasItShows) {
    LogCapture log;
    Canvases().SwitchCanvas(CanvasType::SettingsMenu);
    EXPECT_TRUE(log.Contains(LogLevel::Info, {"Switching to : SettingsCanvas (CanvasController)"}));
}

TEST_F(CanvasManagerTest, PreviousCanvasReturnsWithoutRecordingOrLogging) {
    Canvases().SwitchCanvas(CanvasType::LoadingScreen);
    // Created after the first switch, whose own log line would otherwise make the list non-empty.
    LogCapture log;
    Canvases().SwitchCanvas(CanvasType::PreviousCanvas);
    EXPECT_EQ(Showing(), std::vector<std::string>{"SplashCanvas"});
    // The shown and the previous type are now both SplashScreen, since going back did not record
    // LoadingScreen.
    EXPECT_EQ(Canvases().PreviousCanvasType(), CanvasType::SplashScreen);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(CanvasManagerTest, SwitchingToTheShownTypeHidesAndShowsItAgain) {
    engine::GameObject* game = engine::FindObject("Canvases/GameCanvas", true);
    ASSERT_NE(game, nullptr);
    // The game canvas must be active before the counter is added. Adding it then counts one show,
    // and the repeated switch adds one hide and a second show.
    Canvases().SwitchCanvas(CanvasType::GameUI);
    auto* counter = game->AddComponent<ShowCounter>();
    Canvases().SwitchCanvas(CanvasType::GameUI);
    EXPECT_EQ(counter->hides, 1);
    EXPECT_EQ(counter->shows, 2);
    EXPECT_EQ(Showing(), std::vector<std::string>{"GameCanvas"});
    // The canvas that was hidden is the one shown again, so its own type is recorded as the
    // previous one.
    EXPECT_EQ(Canvases().PreviousCanvasType(), CanvasType::GameUI);
}

TEST_F(CanvasManagerTest, MissingCanvasWarnsAndLeavesNothingShown) {
    // A canvas authored inactive is never collected.
    ASSERT_NE(LoadSceneText(R"({"objects": [{"name": "Other", "components": [{"type": "CanvasManager"}], "children": [
        {"name": "Game", "components": [{"type": "CanvasController", "fields": {"CanvasType": "GameUI"}}]},
        {"name": "Hidden", "active": false, "components": [{"type": "CanvasController", "fields": {"CanvasType": "SettingsMenu"}}]}]}]})"),
              nullptr);
    // Fetched through its object because two managers are loaded now, and a search by type could
    // return the launched one.
    auto* other = engine::FindObject("Other")->GetComponent<CanvasManager>();
    LogCapture log;
    other->SwitchCanvas(CanvasType::GameUI);
    ASSERT_NE(other->ShownCanvas(), nullptr);
    for (const CanvasType type : {CanvasType::SettingsMenu, CanvasType::PreviousCanvas}) {
        // Each pass starts with a canvas showing, so the null afterwards comes from the failed
        // switch and is not left over from the pass before.
        other->SwitchCanvas(CanvasType::GameUI);
        // Set after the switch above, which can record a previous type itself. The second pass
        // thus reaches the missing settings canvas by way of PreviousCanvas.
        other->SetPreviousCanvasType(CanvasType::SettingsMenu);
        other->SwitchCanvas(type);
        EXPECT_EQ(other->ShownCanvas(), nullptr) << CanvasTypeName(type);
    }
    // One warning for each pass; the switches to GameUI add none.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, {"The desired canvas was not found!"}));
}

TEST_F(CanvasManagerTest, SettingsRequestLeavesTheGameCanvasShown) {
    StepUntilLoaded();
    EXPECT_EQ(Shown(), CanvasType::GameUI);
    Game().PauseButtonCallback();
    EXPECT_EQ(Shown(), CanvasType::GameUI);
    Game().ResumeButtonCallback();
}

}  // namespace
