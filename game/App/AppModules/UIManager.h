#pragma once

#include "App/AppModule.h"
#include "App/Presentation/Controllers/CanvasType.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

class CanvasManager;

namespace Velt::App::Managers {

class GameManager;

// The app module that picks the first screen and shows the game canvas in reaction to the
// level flow's app events. Subscribes OnLevelStart, OnSettingsRequested and OnNextLevelRequest
// (in that order) while active.
//
// While the level scene manager is loading a level, the loading canvas stays: these handlers
// leave the game canvas to the load's own final switch, whatever order the modules subscribed in.
class UIManager : public Velt::App::Managers::App::AppModule<UIManager> {
public:
    static void Reflect(engine::TypeBuilder<UIManager>& type);

    // `_gameManager` from GameManager::GetInstance(); `_canvasManager`: the first active
    // CanvasManager, when there is one. Only empty references are filled.
    void TryGetDependencies() override;

    // The canvas the canvas manager shows when it is created.
    [[nodiscard]] CanvasType FirstScreen() const { return _firstScreen; }
    void SetFirstScreen(CanvasType type) { _firstScreen = type; }

    // Each shows the game canvas.
    void OnLevelStart(int level);
    void OnNextLevelRequest();
    void OnSettingsRequested();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowGameCanvas();

    CanvasType _firstScreen = CanvasType::SplashScreen;
    engine::Ref<GameManager> _gameManager;
    engine::Ref<CanvasManager> _canvasManager;
};

}  // namespace Velt::App::Managers
