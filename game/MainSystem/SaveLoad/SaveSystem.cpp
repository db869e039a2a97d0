/*
 * Connects the progress record and the tutorial flags to the engine's save store. A schema built
 * here is handed over at program start, and its record check uses the same ReadSaveData that Load
 * uses, so both accept the same records. Save and Load work on the current engine's store, while
 * ReadStoreText runs the same checks on plain text.
 */
#include "MainSystem/SaveLoad/SaveSystem.h"

#include <utility>
#include <vector>

#include <fmt/format.h>

#include "App/AppModules/GameManager.h"
#include "App/Presentation/Controllers/MessageBanner.h"
#include "engine/Engine.h"
#include "engine/services/FileSystem.h"
#include "engine/services/JsonReader.h"
#include "engine/services/Log.h"
#include "engine/services/SaveStore.h"

namespace {

// Kept by the in-game settings panel; listed here so the store keeps it.
constexpr std::string_view kHapticState = "HapticState";

std::optional<std::string> IsBoolean(const nlohmann::json& value) {
    if (value.is_boolean()) return std::nullopt;
    return fmt::format("{}, not true or false", value.type_name());
}

// Only the reason matters, so the parsed record is dropped. Values below their range do not fail
// this check; Load raises them and logs a warning.
std::optional<std::string> IsRecord(const nlohmann::json& value) {
    SaveData ignored;
    return ReadSaveData(value, ignored);
}

// The engine opens the game's store with these keys and checks.
const bool registered = [] {
    // Runs while static objects are initialised, before main, so the schema is in place by the
    // time an engine opens its store.
    engine::SaveStore::SetDefaultSchema(SaveSystem::Schema());
    return true;
}();

}  // namespace

engine::SaveSchema SaveSystem::Schema() {
    engine::SaveSchema schema;
    schema.keys.emplace(std::string(_saveData), &IsRecord);
    schema.required = std::string(_saveData);
    for (std::string_view key : {IsInTutorial, hasOpenedTent, hasOpenedSpice, kHapticState}) {
        schema.keys.emplace(std::string(key), &IsBoolean);
    }
    return schema;
}

std::optional<std::string> SaveSystem::ReadStoreText(std::string_view text, std::optional<SaveData>& record) {
    record.reset();
    std::string error;
    std::optional<nlohmann::json> store = engine::JsonReader::Parse(text, engine::SaveStore::Limits, error);
    if (!store) return error;
    if (!store->is_object()) return fmt::format("expected a JSON object, found {}", store->type_name());
    const engine::SaveSchema schema = Schema();
    for (auto it = store->begin(); it != store->end(); ++it) {
        const auto known = schema.keys.find(it.key());
        // A key outside the schema is passed over and does not cause a refusal.
        if (known == schema.keys.end()) continue;
        if (std::optional<std::string> refused = known->second(it.value())) {
            return fmt::format("\"{}\": {}", it.key(), *refused);
        }
    }
    // Text without a record is no error: the result is nullopt and `record` stays empty.
    if (const auto stored = store->find(_saveData); stored != store->end()) {
        SaveData read;
        if (std::optional<std::string> refused = ReadSaveData(*stored, read)) return refused;
        record = std::move(read);
    }
    return std::nullopt;
}

void SaveSystem::Save(const SaveData& saveData) {
    engine::SaveStore& store = engine::Engine::Current().Save();
    if (store.Save(_saveData, saveData)) {
        engine::Log::Info("Save data saved to file.");
        return;
    }
    // The write error is read straight after the failed save, so that it still describes this
    // write.
    MessageBanner::Show(engine::IsDiskFull(store.LastWriteError()) ? "Progress cannot be saved: disk full."
                                                                  : "Progress cannot be saved.");
}

SaveData SaveSystem::Load() {
    // The default is built first and serves as the result for both an empty store and a refused
    // record, since ReadSaveData leaves it unchanged on failure. The game manager is therefore
    // needed even when a record is stored.
    SaveData record(1, CreateDefaultPlayerData());
    const std::optional<nlohmann::json> stored = engine::Engine::Current().Save().LoadJson(_saveData);
    if (!stored) return record;
    std::vector<std::string> clamped;
    if (std::optional<std::string> refused = ReadSaveData(*stored, record, &clamped)) {
        // Only a store without the game's schema gets this far with a bad record.
        engine::Log::Warning("The saved record cannot be read ({}); using the default.", *refused);
        return record;
    }
    if (!clamped.empty()) {
        engine::Log::Warning("The saved record has values below their range: {}.", fmt::join(clamped, "; "));
    }
    return record;
}

// The game manager must already exist, as its instance is used without a null test.
PlayerData SaveSystem::CreateDefaultPlayerData() {
    const auto* gameManager = Velt::App::Managers::GameManager::GetInstance();
    return PlayerData(gameManager->DefaultStatsCache(), 0, std::nullopt, std::nullopt, std::nullopt);
}

// The results of the deletes are dropped, so the final log line appears whatever they returned.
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
