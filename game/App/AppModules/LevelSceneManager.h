#pragma once

#include <functional>

#include "App/AppModule.h"
#include "App/Presentation/Controllers/CanvasType.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/time/Routine.h"

class CanvasManager;

namespace Velt::App::Managers {

class GameManager;
class UIManager;

// Turns the current level into a level scene of the build and loads it beside the persistent
// scene while the loading canvas is shown; unloads the level scene being left; makes the new
// one the active scene, so that objects created at run time belong to the level.
//
// The build: index 0 the persistent scene, 1..N the level scenes; level L plays index L. A build
// with one level scene replays it for every level; a level beyond the last level scene replays
// the last one (the level number keeps rising). No load is ever started for an index outside
// the build.
//
// The loading canvas stays shown for the whole load: it is shown when the load starts, and the
// game canvas only once the scene is loaded and made active and, on the first load, once the
// loading bar has filled. Requests that arrive during a load run after it, in order.
//
// Subscribes OnLevelRestart, OnLevelStart (static), OnGameLaunched and OnNextLevelRequest
// while active.
class LevelSceneManager : public Velt::App::Managers::App::AppModule<LevelSceneManager> {
public:
    static void Reflect(engine::TypeBuilder<LevelSceneManager>& type);

    // `_gameManager` and `_uiManager` from their GetInstance; `_canvasManager`: the first active
    // CanvasManager. Only empty references are filled.
    void TryGetDependencies() override;

    // The game manager's Level.
    [[nodiscard]] int Level();
    // True when the level being played is the last level scene of the build or beyond it.
    [[nodiscard]] bool AllLevelsFinished();

    // Each loads the level scene of Level, then shows the game canvas.
    void OnGameLaunched();
    void OnNextLevelRequest();
    // Reloads the active level scene (same build index); the payload is not used.
    void OnLevelRestart(int level);
    // UpdateActiveScene(); the payload is not used.
    static void OnLevelStart(int level);
    // Makes the second loaded scene (the level scene) active when more than one is loaded.
    static void UpdateActiveScene();

    // Loads the scene of GetSceneIndexByLevel(); logs an error when that is 0.
    void LoadNextLevel(CanvasType canvasAfterLoad);
    // The build index for Level: 1 when the build has one level scene; the last level scene
    // for a level beyond it; 0 when the build has no level scene (error "Please add scenes in
    // build settings." logged, quit requested).
    [[nodiscard]] int GetSceneIndexByLevel();
    void LoadLevelByIndex(int index, CanvasType canvasAfterLoad);
    // Starts the load routine: shows the loading canvas at once, unloads the level scene being
    // left, loads `sceneIndex` additively, calls `onComplete`, then shows `canvasAfterLoad`.
    // Index 0 (the persistent scene) does nothing; an index outside the build is refused with
    // an error.
    void LoadLevel(int sceneIndex, CanvasType canvasAfterLoad, std::function<void()> onComplete);

    // True while a load routine runs (including one waiting for the loading bar).
    [[nodiscard]] bool IsLoading() const { return _loadRoutine.IsRunning(); }
    // True when the level scene manager of the loaded scenes is loading a level.
    [[nodiscard]] static bool LevelLoadInProgress();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine LoadRoutine(int sceneIndex, CanvasType canvasAfterLoad, std::function<void()> onComplete,
                                engine::RoutineHandle previous);
    void ShowCanvas(CanvasType type);
    // Brings the loaded level's navigation mesh up to date, when it has a ground.
    static void BuildNavigation();
    [[nodiscard]] bool LoadingBarFilling();

    engine::Ref<GameManager> _gameManager;
    engine::Ref<UIManager> _uiManager;
    engine::Ref<CanvasManager> _canvasManager;
    engine::RoutineHandle _loadRoutine;
};

}  // namespace Velt::App::Managers
