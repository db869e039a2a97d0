#include "MainSystem/SaveLoad/SaveSystem.h"

#include "App/AppModules/GameManager.h"
#include "engine/Engine.h"
#include "engine/services/Log.h"
#include "engine/services/SaveStore.h"

void SaveSystem::Save(const SaveData& saveData) {
    if (engine::Engine::Current().Save().Save(_saveData, saveData)) {
        engine::Log::Info("Save data saved to file.");
    }
}

SaveData SaveSystem::Load() {
    const SaveData defaultRecord(1, CreateDefaultPlayerData());
    return engine::Engine::Current().Save().Load(_saveData, defaultRecord);
}

PlayerData SaveSystem::CreateDefaultPlayerData() {
    const auto* gameManager = Velt::App::Managers::GameManager::GetInstance();
    return PlayerData(gameManager->DefaultStatsCache(), 0, std::nullopt, std::nullopt, std::nullopt);
}

void SaveSystem::DeleteSaveFile() {
    static_cast<void>(engine::Engine::Current().Save().DeleteKey(_saveData));
    ResetOnboarding();
    engine::Log::Info("Save file deleted");
}

void SaveSystem::ResetOnboarding() {
    auto& store = engine::Engine::Current().Save();
    static_cast<void>(store.DeleteKey(hasOpenedSpice));
    static_cast<void>(store.DeleteKey(hasOpenedTent));
}
