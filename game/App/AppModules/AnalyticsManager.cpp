#include "App/AppModules/AnalyticsManager.h"

#include "App/AppModules/AppEventManager.h"
#include "engine/core/TypeBuilder.h"

namespace Velt::App::Managers {

void AnalyticsManager::OnEnable() {
    AppEventManager::OnLevelStart.Subscribe(&AnalyticsManager::OnLevelStart);
    AppEventManager::OnLevelSuccess.Subscribe(&AnalyticsManager::OnLevelSuccess);
    AppEventManager::OnLevelFail.Subscribe(&AnalyticsManager::OnLevelFail);
    AppEventManager::OnGameLaunched.Subscribe(&AnalyticsManager::OnGameLaunched);
}

void AnalyticsManager::OnDisable() {
    AppEventManager::OnLevelStart.Unsubscribe(&AnalyticsManager::OnLevelStart);
    AppEventManager::OnLevelSuccess.Unsubscribe(&AnalyticsManager::OnLevelSuccess);
    AppEventManager::OnLevelFail.Unsubscribe(&AnalyticsManager::OnLevelFail);
    AppEventManager::OnGameLaunched.Unsubscribe(&AnalyticsManager::OnGameLaunched);
}

// The level flow is listened to so that start, success and failure events can be added here
// without touching the game manager; none is sent today.
void AnalyticsManager::OnLevelStart(int /*level*/) {}
void AnalyticsManager::OnLevelSuccess(int /*level*/, float /*delay*/) {}
void AnalyticsManager::OnLevelFail(int /*level*/, float /*delay*/) {}
void AnalyticsManager::OnGameLaunched() {}

}  // namespace Velt::App::Managers

using Velt::App::Managers::AnalyticsManager;
SF_REGISTER_APP_MODULE(AnalyticsManager, "Velt.App.Managers.AnalyticsManager");
