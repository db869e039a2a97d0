/*
 * Runs the shared quit actions each time the application loses focus, from an object kept across
 * scene loads.
 */
#include "App/ApplicationQuitOrPause.h"

#include "engine/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeBuilder.h"

namespace Velt::App::Managers::App {

// Constant-initialised, so actions can be added even from other static initialisers.
constinit Velt::Game::HandlerList<> ApplicationQuitOrPause::quitActions;

void ApplicationQuitOrPause::Awake() { engine::Engine::Current().Scenes().DontDestroyOnLoad(&GetGameObject()); }

void ApplicationQuitOrPause::OnApplicationFocus(bool focused) {
    // Can happen many times in one run, and the list is not emptied afterwards.
    if (!focused) InvokeQuitActions();
}

}  // namespace Velt::App::Managers::App

SF_REGISTER_COMPONENT(Velt::App::Managers::App::ApplicationQuitOrPause, "Velt.App.Managers.App.ApplicationQuitOrPause",
                      engine::Component);
