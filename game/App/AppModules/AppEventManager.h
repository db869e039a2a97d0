#pragma once

#include "Utilities/HandlerList.h"

// The app shell's event hub: the application's flow (launched, level started, won, lost,
// restarted, next level requested, settings opened and closed). The game manager raises these;
// the app modules listen while they are active. Gameplay events of the level scenes go through
// Game::Managers::EventManager instead.
//
// Every event is a static HandlerList that lives for the whole run. Each Invoke... raise runs the
// subscribers synchronously, in subscription order, and does nothing when there are none.
class AppEventManager {
public:
    AppEventManager() = delete;

    static Velt::Game::HandlerList<> OnGameLaunched;
    // The level number that starts.
    static Velt::Game::HandlerList<int> OnLevelStart;
    // The level won and the delay in seconds before the win is shown.
    static Velt::Game::HandlerList<int, float> OnLevelSuccess;
    // The level lost and the delay in seconds before the loss is shown.
    static Velt::Game::HandlerList<int, float> OnLevelFail;
    static Velt::Game::HandlerList<> OnSettingsRequested;
    static Velt::Game::HandlerList<> OnSettingsQuit;
    // The level number that restarts.
    static Velt::Game::HandlerList<int> OnLevelRestart;
    static Velt::Game::HandlerList<> OnNextLevelRequest;

    static void InvokeOnGameLaunched();
    static void InvokeOnLevelStart(int level);
    static void InvokeOnLevelSuccess(int level, float delay);
    static void InvokeOnLevelFail(int level, float delay);
    static void InvokeOnSettingsRequested();
    static void InvokeOnSettingsQuit();
    static void InvokeOnLevelRestart(int level);
    static void InvokeOnNextLevelRequest();

    // Empties every event. For tests only: the game never clears the hub.
    static void ResetAll();
};
