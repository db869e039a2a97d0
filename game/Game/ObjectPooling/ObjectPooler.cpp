/*
 * Compares the pooler's scene with the active one before asking for a switch.
 */
#include "Game/ObjectPooling/ObjectPooler.h"

#include "App/AppModules/LevelSceneManager.h"
#include "engine/Engine.h"
#include "engine/core/SceneManager.h"

namespace Velt::Game {

void ActivateLevelSceneFor(const engine::Component& pooler) {
    const engine::Scene* own = pooler.GetGameObject().GetScene();
    // A pooler in no scene also goes on to the update.
    if (own != nullptr && own == engine::Engine::Current().Scenes().GetActiveScene()) return;
    Velt::App::Managers::LevelSceneManager::UpdateActiveScene();
}

}  // namespace Velt::Game
