#pragma once

#include <utility>

#include "App/AppModule.h"
#include "MainSystem/SaveLoad/SaveData.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

namespace DefaultNamespace::Game::Scriptables {
class StatsCache;
}

namespace Velt::App::Managers {

class LevelSceneManager;
class UIManager;

// The app module that owns the progress record for the whole run and drives the level flow.
//
// Creation (Awake), in order: notes the start time; registers as the singleton and looks up
// its dependencies; loads the record (a stored level 0 becomes 1); registers the debug action
// "Reset Game" (category "Default"); sets the frame rate to 60 and the tween pools to 2500
// tweens and 500 sequences; registers SaveGame as a quit action; keeps the screen awake.
// First frame (Start): raises OnGameLaunched, which loads the level scene.
//
// SaveGame runs on pause, resume, quit and focus loss, and every `_autosaveSeconds` of game time
// in play (so a process killed without warning loses at most that much); it does nothing in the first five
// seconds of game time after start, nor while no level scene with a Locator is loaded. While a
// level load runs, or a building of the level scene has not restored its state yet, it writes
// the record as it stands (after NextLevelCallback: the new level with a fresh player record)
// instead of gathering from the scene.
class GameManager : public Velt::App::Managers::App::AppModule<GameManager> {
public:
    static void Reflect(engine::TypeBuilder<GameManager>& type);

    // True when more than one scene is loaded (a level scene beside the persistent scene).
    [[nodiscard]] static bool IsGameLaunchedFromMain();
    // Game-clock seconds since the manager was created (scaled time: frozen at time scale 0).
    [[nodiscard]] static float TimeElapsed();

    [[nodiscard]] int Level() const { return _saveData.Level; }
    void SetLevel(int level) { _saveData.Level = level; }
    // The player record of `_saveData`; replaced by every LoadGame.
    [[nodiscard]] ::PlayerData& PlayerData() { return _saveData.PlayerData; }
    void SetPlayerData(::PlayerData playerData) { _saveData.PlayerData = std::move(playerData); }
    // The balances a new record starts with (authored); may be null when nothing is authored.
    [[nodiscard]] DefaultNamespace::Game::Scriptables::StatsCache* DefaultStatsCache() const;
    // A cached score slot; nothing in the game reads it.
    [[nodiscard]] int ScoreAtStart() const { return _scoreAtStart; }
    void SetScoreAtStart(int score) { _scoreAtStart = score; }
    // Plays of the current level since the last win.
    [[nodiscard]] int AttemptNum() const { return _attemptNum; }

    // `_saveData` = SaveSystem::Load(); logs "Player data loaded from file.".
    void LoadGame();
    // The save step: gathers the level scene's state into the record and writes it.
    void SaveGame();
    // Raises OnLevelStart(Level), then counts an attempt.
    void StartLevel();
    // finished: attempts to 0, OnLevelSuccess(Level, delay), Level + 1. Otherwise OnLevelFail.
    void EndLevel(bool finished, float delay);
    // Time scale 1, then OnLevelRestart(Level).
    void RestartLevel();
    // Stores a fresh record for the current level, sends the analytics event "level{0:D4}",
    // raises Level by one (in memory) and raises OnNextLevelRequest.
    void NextLevelCallback();
    // Time scale 0, then OnSettingsRequested.
    void PauseButtonCallback();
    // Time scale 1, then OnSettingsQuit.
    void ResumeButtonCallback();
    // Saves the current Level with a default player record, then LoadGame().
    void ClearInGameData();
    // The debug reset: clears preferences and the save keys (onboarding and "IsInTutorial"
    // included), stores Level 1 with a default player record and loads it, then reloads level
    // 1's scene in place of the level being played, so the game is as on a first launch.
    void ResetSaveData();
    // Clears the preference store, then SaveSystem::DeleteSaveFile().
    void DeleteSaveFile();
    // Applies `_logEnabled` to the engine log (it does not flip it).
    void ToggleLogs();
    // Switches the engine's whole log output on or off.
    static void SetLogStatus(bool value);

    // `_uiManager` and `_levelSceneManager`: the first active ones of the loaded scenes, when
    // there are any. Only empty references are filled.
    void TryGetDependencies() override;

    // Empties the singleton slot and forgets the start time. For tests only.
    static void ResetForTests();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override {}
    void OnDisable() override {}
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void Update() override;

private:
    static float gameStartTime;

    SaveData _saveData;
    int _attemptNum = 0;
    int _scoreAtStart = 0;
    engine::Ref<DefaultNamespace::Game::Scriptables::StatsCache> _defaultStatsCache;
    bool _logEnabled = true;
    engine::Ref<UIManager> _uiManager;
    engine::Ref<LevelSceneManager> _levelSceneManager;
    int _resetGameOption = 0;  // debug options id of "Reset Game"
    // Game seconds between saves while playing; 0 or less saves only on the app's notifications.
    float _autosaveSeconds = 30.0f;
    double _nextAutosave = 0.0;  // game time of the next autosave
};

}  // namespace Velt::App::Managers
