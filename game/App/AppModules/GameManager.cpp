#include "App/AppModules/GameManager.h"

#include <map>
#include <optional>
#include <vector>

#include "App/AppModules/AppEventManager.h"
#include "App/AppModules/LevelSceneManager.h"
#include "App/AppModules/UIManager.h"
#include "App/ApplicationQuitOrPause.h"
#include "Building.h"
#include "Game/Armory/Armory.h"
#include "Game/Harvester/Harvester.h"
#include "Game/Managers/UIManager.h"
#include "Game/Scriptables/Stat.h"
#include "Game/Scriptables/StatsCache.h"
#include "Game/Tent/Tent.h"
#include "Locator.h"
#include "MainSystem/SaveLoad/SaveSystem.h"
#include "Utilities/NumberFormat.h"
#include "engine/Engine.h"
#include "engine/app/Application.h"
#include "engine/core/Find.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeBuilder.h"
#include "engine/services/Analytics.h"
#include "engine/services/DebugOptions.h"
#include "engine/services/Log.h"
#include "engine/services/Preferences.h"
#include "engine/services/SaveStore.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenSystem.h"

namespace Velt::App::Managers {

float GameManager::gameStartTime = 0.0f;

namespace {
constexpr float kNoSaveSeconds = 5.0f;

// The player's sound choice outlives a reset, as the haptics choice in the save store does.
void ClearPreferencesKeepingSound() {
    engine::Preferences& prefs = engine::Engine::Current().Prefs();
    const bool hadSound = prefs.HasKey(::UIManager::SoundState);
    const int sound = prefs.GetInt(::UIManager::SoundState, 1);
    static_cast<void>(prefs.DeleteAll());
    if (hadSound) static_cast<void>(prefs.SetInt(::UIManager::SoundState, sound));
}

}  // namespace

void GameManager::Reflect(engine::TypeBuilder<GameManager>& type) {
    type.Field("ScoreAtStart", &GameManager::_scoreAtStart)
        .Field("_defaultStatsCache", &GameManager::_defaultStatsCache)
        .Field("_logEnabled", &GameManager::_logEnabled)
        .Field("_autosaveSeconds", &GameManager::_autosaveSeconds)
        .Field("_uiManager", &GameManager::_uiManager)
        .Field("_levelSceneManager", &GameManager::_levelSceneManager)
        .Method("StartLevel", &GameManager::StartLevel)
        .Method("RestartLevel", &GameManager::RestartLevel)
        .Method("NextLevelCallback", &GameManager::NextLevelCallback)
        .Method("PauseButtonCallback", &GameManager::PauseButtonCallback)
        .Method("ResumeButtonCallback", &GameManager::ResumeButtonCallback)
        .Method("ToggleLogs", &GameManager::ToggleLogs)
        .Method("DeleteSaveFile", &GameManager::DeleteSaveFile);
}

bool GameManager::IsGameLaunchedFromMain() { return engine::Engine::Current().Scenes().SceneCount() > 1; }

float GameManager::TimeElapsed() { return static_cast<float>(engine::Time::GameTime()) - gameStartTime; }

DefaultNamespace::Game::Scriptables::StatsCache* GameManager::DefaultStatsCache() const {
    return _defaultStatsCache.Get();
}

void GameManager::Awake() {
    gameStartTime = static_cast<float>(engine::Time::GameTime());
    _nextAutosave = engine::Time::GameTime() + _autosaveSeconds;
    AppModule::Awake();
    if (IsDuplicate()) return;
    LoadGame();
    if (_saveData.Level <= 0) _saveData.Level = 1;
    _resetGameOption = engine::Engine::Current().Debug().AddAction("Default", "Reset Game", 0, [this] { ResetSaveData(); });
    engine::Time::SetTargetFrameRate(60);
    engine::Engine::Current().Tweens().SetCapacity(2500, 500);
    App::ApplicationQuitOrPause::Add(this, &GameManager::SaveGame);
    engine::Application::SetScreenNeverSleep(true);
}

void GameManager::Start() { AppEventManager::InvokeOnGameLaunched(); }

void GameManager::OnDestroy() {
    // The quit list and the debug panel do not watch their subscribers.
    App::ApplicationQuitOrPause::Remove(this, &GameManager::SaveGame);
    if (_resetGameOption != 0) engine::Engine::Current().Debug().Remove(_resetGameOption);
    _resetGameOption = 0;
}

void GameManager::OnApplicationPause(bool /*paused*/) { SaveGame(); }

void GameManager::OnApplicationQuit() { SaveGame(); }

void GameManager::Update() {
    // Game time stands still at time scale 0, so a paused game writes nothing new.
    if (_autosaveSeconds <= 0.0f || engine::Time::GameTime() < _nextAutosave) return;
    SaveGame();
}

void GameManager::TryGetDependencies() {
    if (!_uiManager) _uiManager = engine::FindFirstObjectOfType<UIManager>();
    if (!_levelSceneManager) _levelSceneManager = engine::FindFirstObjectOfType<LevelSceneManager>();
}

void GameManager::LoadGame() {
    _saveData = SaveSystem::Load();
    engine::Log::Info("Player data loaded from file.");
}

void GameManager::SaveGame() {
    if (TimeElapsed() < kNoSaveSeconds) return;
    // Any save restarts the autosave interval.
    _nextAutosave = engine::Time::GameTime() + _autosaveSeconds;
    // While a level loads, or its buildings are still restoring, the scene holds the level left
    // behind or nothing of its own yet: the record stays as the level flow last set it.
    if (LevelSceneManager::LevelLoadInProgress()) {
        SaveSystem::Save(_saveData);
        return;
    }
    const Locator* locator = Locator::Instance();
    if (locator == nullptr) return;
    const std::vector<Building*> buildings = engine::FindObjectsOfType<Building>();
    for (const Building* building : buildings) {
        if (!building->HasRestored()) {
            SaveSystem::Save(_saveData);
            return;
        }
    }

    ::PlayerData& playerData = PlayerData();
    // A level authored without a live balances asset keeps the record's balances.
    if (const auto* balances = locator->StatsCache()) {
        playerData.Spice = balances->Spice;
        playerData.Metal = balances->Metal;
    }
    // Every active building's level; harvesters' stats and workers; tents' speed levels (the map
    // stays absent without an active tent); the armory's donation progress (0 without one).
    std::map<int, int> levels;
    for (const Building* building : buildings) levels[building->SaveIndex()] = building->Level;
    playerData.WorkstationLevels = std::move(levels);
    std::map<int, HarvesterData> harvesters;
    for (const Harvester* harvester : engine::FindObjectsOfType<Harvester>()) {
        HarvesterData data;
        data.WorkerCount = harvester->CurrentWorkerAmount();
        if (const auto* output = harvester->OutputStatScriptable()) data.OutputStatLevel = output->Level();
        if (const auto* duration = harvester->DurationStatScriptable()) data.DurationStatLevel = duration->Level();
        harvesters[harvester->SaveIndex()] = data;
    }
    playerData.HarvesterStatData = std::move(harvesters);
    const Armory* armory = engine::FindFirstObjectOfType<Armory>();
    playerData.ArmoryDonationProgress = armory != nullptr ? armory->CurrentAmount() : 0;
    const std::vector<Tent*> tents = engine::FindObjectsOfType<Tent>();
    if (tents.empty()) {
        playerData.TentStatData = std::nullopt;
    } else {
        std::map<int, int> speeds;
        for (const Tent* tent : tents) speeds[tent->SaveIndex()] = tent->MovementSpeedStat() != nullptr ? tent->MovementSpeedStat()->Level() : 1;
        playerData.TentStatData = std::move(speeds);
    }
    SaveSystem::Save(_saveData);
}

void GameManager::StartLevel() {
    AppEventManager::InvokeOnLevelStart(Level());
    ++_attemptNum;
}

void GameManager::EndLevel(bool finished, float delay) {
    if (finished) {
        _attemptNum = 0;
        AppEventManager::InvokeOnLevelSuccess(Level(), delay);
        SetLevel(Level() + 1);
    } else {
        AppEventManager::InvokeOnLevelFail(Level(), delay);
    }
}

void GameManager::RestartLevel() {
    engine::Time::SetTimeScale(1.0f);
    AppEventManager::InvokeOnLevelRestart(Level());
}

void GameManager::NextLevelCallback() {
    ClearInGameData();
    engine::Engine::Current().Analytics().ProgressionEvent(engine::ProgressionStatus::Complete,
                                                           "level" + Velt::Game::NumberFormat::Padded(Level(), 4));
    SetLevel(Level() + 1);
    AppEventManager::InvokeOnNextLevelRequest();
}

void GameManager::PauseButtonCallback() {
    engine::Time::SetTimeScale(0.0f);
    AppEventManager::InvokeOnSettingsRequested();
}

void GameManager::ResumeButtonCallback() {
    engine::Time::SetTimeScale(1.0f);
    AppEventManager::InvokeOnSettingsQuit();
}

void GameManager::ClearInGameData() {
    SaveSystem::Save(SaveData(Level(), SaveSystem::CreateDefaultPlayerData()));
    LoadGame();
}

void GameManager::ResetSaveData() {
    ClearPreferencesKeepingSound();
    SaveSystem::DeleteSaveFile();
    // Without this the next launch would hide the first tent and the spice harvester (their
    // reveal keys are gone) and start no tutorial to reveal them.
    static_cast<void>(engine::Engine::Current().Save().DeleteKey(SaveSystem::IsInTutorial));
    SaveSystem::Save(SaveData(1, SaveSystem::CreateDefaultPlayerData()));
    LoadGame();
    _attemptNum = 0;
    engine::Log::Info("Player data reset complete.");
    // The level being played would otherwise write its buildings and balances back at the next
    // save: level 1 is loaded anew from the fresh record, as on a first launch.
    TryGetDependencies();
    if (_levelSceneManager) _levelSceneManager->LoadNextLevel(CanvasType::GameUI);
}

void GameManager::DeleteSaveFile() {
    ClearPreferencesKeepingSound();
    SaveSystem::DeleteSaveFile();
}

void GameManager::ToggleLogs() { SetLogStatus(_logEnabled); }

void GameManager::SetLogStatus(bool value) { engine::Log::SetEnabled(value); }

void GameManager::ResetForTests() {
    Singleton<GameManager>::ResetForTests();
    gameStartTime = 0.0f;
}

}  // namespace Velt::App::Managers

using Velt::App::Managers::GameManager;
SF_REGISTER_APP_MODULE(GameManager, "Velt.App.Managers.GameManager");
