/*
 * Defines the shared event lists and forwards each raise to its own list. Modules subscribe to the
 * public lists directly, as AudioManager does in OnEnable, and must remove the same handlers in
 * OnDisable, since the lists outlive them.
 */
#include "App/AppModules/AppEventManager.h"

using Velt::Game::HandlerList;

// constinit makes the compiler insist on constant initialisation, so the lists are ready before
// any dynamic initialiser runs, whatever the order of the source files.
constinit HandlerList<> AppEventManager::OnGameLaunched;
constinit HandlerList<int> AppEventManager::OnLevelStart;
constinit HandlerList<int, float> AppEventManager::OnLevelSuccess;
constinit HandlerList<int, float> AppEventManager::OnLevelFail;
constinit HandlerList<> AppEventManager::OnSettingsRequested;
constinit HandlerList<> AppEventManager::OnSettingsQuit;
constinit HandlerList<int> AppEventManager::OnLevelRestart;
constinit HandlerList<> AppEventManager::OnNextLevelRequest;

void AppEventManager::InvokeOnGameLaunched() { OnGameLaunched.Invoke(); }

void AppEventManager::InvokeOnLevelStart(int level) { OnLevelStart.Invoke(level); }

// GameManager::EndLevel raises this before it advances the level, so winning level 3 passes 3.
void AppEventManager::InvokeOnLevelSuccess(int level, float delay) { OnLevelSuccess.Invoke(level, delay); }

void AppEventManager::InvokeOnLevelFail(int level, float delay) { OnLevelFail.Invoke(level, delay); }

void AppEventManager::InvokeOnSettingsRequested() { OnSettingsRequested.Invoke(); }

void AppEventManager::InvokeOnSettingsQuit() { OnSettingsQuit.Invoke(); }

void AppEventManager::InvokeOnLevelRestart(int level) { OnLevelRestart.Invoke(level); }

void AppEventManager::InvokeOnNextLevelRequest() { OnNextLevelRequest.Invoke(); }

// A new event needs its own line here, or its handlers carry over into the next test.
void AppEventManager::ResetAll() {
    OnGameLaunched.Clear();
    OnLevelStart.Clear();
    OnLevelSuccess.Clear();
    OnLevelFail.Clear();
    OnSettingsRequested.Clear();
    OnSettingsQuit.Clear();
    OnLevelRestart.Clear();
    OnNextLevelRequest.Clear();
}
