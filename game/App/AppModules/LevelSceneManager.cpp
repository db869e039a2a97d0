/*
 * Swaps level scenes in answer to the app's level events. Launch and next-level requests derive a
 * build index from the level number, while a restart takes it from the active scene; both end in
 * LoadLevel, which checks the index and starts a coroutine. That coroutine waits for the one
 * before it, then unloads, loads, activates and builds navigation before switching the canvas. The
 * handle of the newest routine is the only loading state kept.
 */
#include "App/AppModules/LevelSceneManager.h"

#include <memory>

#include "App/AppModules/AppEventManager.h"
#include "App/AppModules/GameManager.h"
#include "App/AppModules/UIManager.h"
#include "App/Presentation/Controllers/LoadingScreenController.h"
#include "App/Presentation/Controllers/MessageBanner.h"
#include "App/Presentation/Managers/CanvasManager.h"
#include "engine/Engine.h"
#include "engine/app/Application.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/Find.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeBuilder.h"
#include "engine/nav/NavGround.h"
#include "engine/nav/NavWorld.h"
#include "engine/services/Log.h"

namespace Velt::App::Managers {

namespace {
engine::SceneManager& Scenes() { return engine::Engine::Current().Scenes(); }

// The level scene a load leaves: the active scene, unless that is the persistent scene (a level
// loaded but never made active), then the last loaded scene.
engine::Scene* LevelSceneToLeave() {
    engine::Scene* active = Scenes().GetActiveScene();
    // Without this fallback the persistent scene itself could be unloaded. With the persistent
    // scene active and one level beside it, the count is 2 and index 1, the level, is chosen. The
    // caller makes sure at least two scenes are loaded.
    if (active == nullptr || active == Scenes().GetSceneAt(0)) active = Scenes().GetSceneAt(Scenes().SceneCount() - 1);
    return active;
}
}  // namespace

void LevelSceneManager::Reflect(engine::TypeBuilder<LevelSceneManager>& type) {
    type.Field("_gameManager", &LevelSceneManager::_gameManager)
        .Field("_uiManager", &LevelSceneManager::_uiManager)
        .Field("_canvasManager", &LevelSceneManager::_canvasManager);
}

void LevelSceneManager::Awake() {
    AppModule::Awake();
    if (IsDuplicate()) return;
    TryGetDependencies();
}

void LevelSceneManager::TryGetDependencies() {
    if (!_gameManager) _gameManager = GameManager::GetInstance();
    if (!_uiManager) _uiManager = UIManager::GetInstance();
    if (!_canvasManager) _canvasManager = engine::FindFirstObjectOfType<CanvasManager>();
}

void LevelSceneManager::OnEnable() {
    AppEventManager::OnLevelRestart.Subscribe(this, &LevelSceneManager::OnLevelRestart);
    // OnLevelStart is static, so it is subscribed without an instance and has to be unsubscribed
    // in the same form.
    AppEventManager::OnLevelStart.Subscribe(&LevelSceneManager::OnLevelStart);
    AppEventManager::OnGameLaunched.Subscribe(this, &LevelSceneManager::OnGameLaunched);
    AppEventManager::OnNextLevelRequest.Subscribe(this, &LevelSceneManager::OnNextLevelRequest);
}

void LevelSceneManager::OnDisable() {
    AppEventManager::OnLevelRestart.Unsubscribe(this, &LevelSceneManager::OnLevelRestart);
    AppEventManager::OnLevelStart.Unsubscribe(&LevelSceneManager::OnLevelStart);
    AppEventManager::OnGameLaunched.Unsubscribe(this, &LevelSceneManager::OnGameLaunched);
    AppEventManager::OnNextLevelRequest.Unsubscribe(this, &LevelSceneManager::OnNextLevelRequest);
}

int LevelSceneManager::Level() {
    // Retries a lookup that found nothing in Awake. A GameManager has to exist by the time the
    // level is asked for.
    if (!_gameManager) TryGetDependencies();
    return _gameManager->Level();
}

// The build count includes the persistent scene, hence the plus one. With 4 scenes the levels are
// 1 to 3: level 2 gives 3 >= 4, false, and level 3 gives 4 >= 4, true.
bool LevelSceneManager::AllLevelsFinished() { return Level() + 1 >= Scenes().SceneCountInBuildSettings(); }

void LevelSceneManager::OnGameLaunched() { LoadNextLevel(CanvasType::GameUI); }

void LevelSceneManager::OnNextLevelRequest() { LoadNextLevel(CanvasType::GameUI); }

void LevelSceneManager::OnLevelRestart(int /*level*/) {
    const engine::Scene* active = Scenes().GetActiveScene();
    // Taking the index from the scene rather than from Level reloads what is being played even if
    // the level number has changed since. With no active scene, -1 is passed and LoadLevel refuses
    // it.
    LoadLevel(active != nullptr ? active->BuildIndex() : -1, CanvasType::GameUI, &LevelSceneManager::UpdateActiveScene);
}

void LevelSceneManager::OnLevelStart(int /*level*/) { UpdateActiveScene(); }

void LevelSceneManager::UpdateActiveScene() {
    // Index 1 is the new level because the load routine finishes unloading the old one first.
    // After a refused load only the persistent scene is left, and the active scene stays as it is.
    if (Scenes().SceneCount() > 1) Scenes().SetActiveScene(Scenes().GetSceneAt(1));
}

void LevelSceneManager::LoadNextLevel(CanvasType canvasAfterLoad) {
    const int index = GetSceneIndexByLevel();
    if (index != 0) {
        LoadLevelByIndex(index, canvasAfterLoad);
    } else {
        engine::Log::Error("Error with scene index: {} at level: {}", index, Level());
    }
}

int LevelSceneManager::GetSceneIndexByLevel() {
    const int count = Scenes().SceneCountInBuildSettings();
    // With a single level scene the answer does not depend on the level number, so the GameManager
    // is not consulted.
    if (count == 2) return 1;
    if (count <= 1) {
        engine::Log::Error("Please add scenes in build settings.");
        engine::Application::Quit();
        return 0;
    }
    const int lastLevelScene = count - 1;
    const int level = Level();
    // With 5 scenes in the build the last level scene is 4: level 3 plays index 3, level 9 plays
    // index 4, and level 0 plays index 1.
    if (level > lastLevelScene) return lastLevelScene;
    return level < 1 ? 1 : level;
}

void LevelSceneManager::LoadLevelByIndex(int index, CanvasType canvasAfterLoad) {
    LoadLevel(index, canvasAfterLoad, &LevelSceneManager::UpdateActiveScene);
}

void LevelSceneManager::LoadLevel(int sceneIndex, CanvasType canvasAfterLoad, std::function<void()> onComplete) {
    if (sceneIndex == 0) return;
    if (sceneIndex < 0 || sceneIndex >= Scenes().SceneCountInBuildSettings()) {
        engine::Log::Error("Scene index {} is not in the build; no level is loaded", sceneIndex);
        return;
    }
    // The old handle is passed in before the assignment replaces it, so each routine can wait for
    // its predecessor. The newest routine finishes last, which lets IsLoading watch this one
    // handle for the whole queue.
    _loadRoutine = StartRoutine(LoadRoutine(sceneIndex, canvasAfterLoad, std::move(onComplete), _loadRoutine));
}

// The callback and the handle are taken by value because the coroutine outlives the LoadLevel call
// that supplies them.
engine::Routine LevelSceneManager::LoadRoutine(int sceneIndex, CanvasType canvasAfterLoad,
                                               std::function<void()> onComplete, engine::RoutineHandle previous) {
    ShowCanvas(CanvasType::LoadingScreen);
    if (previous.IsRunning()) co_await previous;

    // Each wait checks once per frame. (Plain loops: GCC 12 mishandles lambda captures inside
    // co_await expressions.)
    if (Scenes().SceneCount() >= 2) {
        // Waiting for the unload before loading keeps two level scenes from being loaded together.
        // On the first launch only the persistent scene is present and this step is skipped.
        const std::shared_ptr<engine::AsyncOperation> unload = Scenes().UnloadSceneAsync(LevelSceneToLeave());
        while (!unload->IsDone()) co_await engine::NextFrame();
    }
    const std::shared_ptr<engine::AsyncOperation> load = Scenes().LoadSceneAsync(sceneIndex);
    while (!load->IsDone()) co_await engine::NextFrame();
    // A refused load does not end the routine: the steps below still run, so the canvas is
    // switched and IsLoading becomes false again.
    if (load->Failed()) {
        // The scene manager has logged why; the player sees it, and the run ends in failure.
        engine::Application::Fail(fmt::format("Level scene {} was refused; no level is loaded.", sceneIndex));
        MessageBanner::Show("This level cannot be loaded.", 1e9f);
    }
    // An empty callback is allowed; calling an empty std::function would throw.
    if (onComplete) onComplete();
    BuildNavigation();

    while (LoadingBarFilling()) co_await engine::NextFrame();
    // Anything moved while the bar filled is built now; with nothing changed this only compares.
    BuildNavigation();
    ShowCanvas(canvasAfterLoad);
}

void LevelSceneManager::BuildNavigation() {
    // Built behind the loading screen, so the first worker sent out does not wait a whole build.
    if (engine::FindFirstObjectOfType<engine::NavGround>()) engine::Engine::Current().Navigation().Refresh();
}

void LevelSceneManager::ShowCanvas(CanvasType type) {
    // Looked up on each call, so a CanvasManager that appears after Awake is still found. Without
    // one the load goes on and no canvas is switched.
    TryGetDependencies();
    if (_canvasManager) _canvasManager->SwitchCanvas(type);
}

// A missing canvas manager or loading screen counts as not filling, so the load routine cannot
// wait forever for a bar that is not there.
bool LevelSceneManager::LoadingBarFilling() {
    if (!_canvasManager) return false;
    const auto* loading = dynamic_cast<const LoadingScreenController*>(_canvasManager->FindCanvas(CanvasType::LoadingScreen));
    return loading != nullptr && loading->IsFilling();
}

bool LevelSceneManager::LevelLoadInProgress() {
    const auto* manager = engine::FindFirstObjectOfType<LevelSceneManager>();
    // No manager, as in a level scene opened on its own, counts as not loading.
    return manager != nullptr && manager->IsLoading();
}

}  // namespace Velt::App::Managers

using Velt::App::Managers::LevelSceneManager;
SF_REGISTER_APP_MODULE(LevelSceneManager, "Velt.App.Managers.LevelSceneManager");
