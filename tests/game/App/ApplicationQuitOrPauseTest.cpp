/*
 * Checks a static list of quit actions: plain functions and object-method pairs are put in with
 * Add, taken out with Remove or RemoveAll, and run in the order they were added. Each action
 * writes its name to the shared log behind Calls(), which the tests compare with the expected
 * sequence. The second test loads the component that runs the same list when focus is lost, and
 * checks that its object survives the unloading of its scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/ApplicationQuitOrPause.h"
#include "engine/core/Find.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "game/App/AppFixture.h"

namespace {

using sandforge::test::AppFixture;
using Velt::App::Managers::App::ApplicationQuitOrPause;

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}
void A() { Calls().push_back("A"); }
void B() { Calls().push_back("B"); }

struct Saver {
    void Save() { Calls().push_back(name); }
    std::string name;
};

class ApplicationQuitOrPauseTest : public AppFixture {
protected:
    void SetUp() override { Calls().clear(); }
};

TEST_F(ApplicationQuitOrPauseTest, ActionsRunInOrderAndRemoveTakesTheLastOccurrence) {
    Saver first{"first"};
    Saver second{"second"};
    ApplicationQuitOrPause::InvokeQuitActions();  // none: nothing happens
    ApplicationQuitOrPause::Add(&A);
    ApplicationQuitOrPause::Add(&first, &Saver::Save);
    ApplicationQuitOrPause::Add(&B);
    ApplicationQuitOrPause::Add(&A);
    ApplicationQuitOrPause::Add(&second, &Saver::Save);
    ApplicationQuitOrPause::InvokeQuitActions();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"A", "first", "B", "A", "second"}));

    Calls().clear();
    // A is in the list twice. Taking the later one leaves A, first, B, second; taking the earlier
    // one would leave first, B, A, second, which the check below would catch.
    ApplicationQuitOrPause::Remove(&A);
    ApplicationQuitOrPause::Remove(&first, &Saver::Save);
    ApplicationQuitOrPause::Remove(&first, &Saver::Save);  // not there any more: nothing
    ApplicationQuitOrPause::InvokeQuitActions();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"A", "B", "second"}));

    ApplicationQuitOrPause::RemoveAll();
    Calls().clear();
    ApplicationQuitOrPause::InvokeQuitActions();
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ApplicationQuitOrPauseTest, LosingFocusRunsTheActionsAndTheHookOutlivesItsScene) {
    engine::Scene* scene = LoadSceneText(R"({"objects": [{"name": "QuitHook",
        "components": [{"type": "Velt.App.Managers.App.ApplicationQuitOrPause"}]}]})");
    ASSERT_NE(scene, nullptr);
    engine::Ref<engine::GameObject> hook = engine::FindObject("QuitHook");
    ASSERT_TRUE(hook);
    // The hook is already in the surviving scene when loading returns, before any frame has run.
    EXPECT_EQ(hook->GetScene(), &_engine.Scenes().SurvivingScene());
    Step();
    ApplicationQuitOrPause::Add(&A);
    _engine.World().BroadcastFocus(true);
    EXPECT_TRUE(Calls().empty()) << "gaining focus does nothing";
    _engine.World().BroadcastFocus(false);
    EXPECT_EQ(Calls(), std::vector<std::string>{"A"});

    static_cast<void>(_engine.Scenes().UnloadSceneAsync(scene));
    Step(2);
    // A Ref reads false once its object is destroyed, so this fails if the hook went with its
    // scene.
    EXPECT_TRUE(hook);
}

}  // namespace
