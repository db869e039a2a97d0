/*
 * Brings up the game canvas in reaction to three app events. The subscriptions last from OnEnable
 * to OnDisable, and the three handlers meet in ShowGameCanvas, which gives way to a running level
 * load, then fills missing references and asks the canvas manager to switch. The level number
 * carried by the start event plays no part.
 */
#include "App/AppModules/UIManager.h"

#include "App/AppModules/AppEventManager.h"
#include "App/AppModules/GameManager.h"
#include "App/AppModules/LevelSceneManager.h"
#include "App/Presentation/Managers/CanvasManager.h"
#include "engine/core/Find.h"
#include "engine/core/TypeBuilder.h"

namespace Velt::App::Managers {

void UIManager::Reflect(engine::TypeBuilder<UIManager>& type) {
    type.Field("FirstScreen", &UIManager::_firstScreen)
        .Field("_gameManager", &UIManager::_gameManager)
        .Field("_canvasManager", &UIManager::_canvasManager);
}

void UIManager::TryGetDependencies() {
    if (!_gameManager) _gameManager = GameManager::GetInstance();
    if (!_canvasManager) {
        // A search that finds nothing leaves the reference empty, so the next ShowGameCanvas tries
        // again.
        if (CanvasManager* found = engine::FindFirstObjectOfType<CanvasManager>()) _canvasManager = found;
    }
}

void UIManager::OnEnable() {
    AppEventManager::OnLevelStart.Subscribe(this, &UIManager::OnLevelStart);
    AppEventManager::OnSettingsRequested.Subscribe(this, &UIManager::OnSettingsRequested);
    AppEventManager::OnNextLevelRequest.Subscribe(this, &UIManager::OnNextLevelRequest);
}

void UIManager::OnDisable() {
    // Mirrors OnEnable pair by pair; a subscription added there needs its removal here, or the
    // handler would outlive the module's active time.
    AppEventManager::OnLevelStart.Unsubscribe(this, &UIManager::OnLevelStart);
    AppEventManager::OnSettingsRequested.Unsubscribe(this, &UIManager::OnSettingsRequested);
    AppEventManager::OnNextLevelRequest.Unsubscribe(this, &UIManager::OnNextLevelRequest);
}

void UIManager::OnLevelStart(int /*level*/) { ShowGameCanvas(); }

void UIManager::OnNextLevelRequest() { ShowGameCanvas(); }

void UIManager::OnSettingsRequested() { ShowGameCanvas(); }

void UIManager::ShowGameCanvas() {
    if (LevelSceneManager::LevelLoadInProgress()) return;
    TryGetDependencies();
    if (_canvasManager) _canvasManager->SwitchCanvas(CanvasType::GameUI);
}

}  // namespace Velt::App::Managers

using Velt::App::Managers::UIManager;
SF_REGISTER_APP_MODULE(UIManager, "Velt.App.Managers.UIManager");
