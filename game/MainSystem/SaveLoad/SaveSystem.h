#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "MainSystem/SaveLoad/SaveData.h"

namespace engine {
struct SaveSchema;
}

// The game's keys in the engine's save store, and the progress record kept under "saveData".
//
// Keys: "saveData" (a SaveData), and three booleans of the tutorial: "IsInTutorial" (absent
// means true), "HasOpenedTent" and "HasOpenedSpice" (absent means false). The settings panel
// keeps "HapticState" there as well. Nothing else of the game goes into the store.
//
// The store holds only these keys: Schema() lists them with the check of each value, and the
// engine opens the store with it, so a file whose record or booleans are damaged is set aside
// and its backup used. Every operation works on Engine::Current().Save(); write failures are
// the store's to report (it logs them and keeps its previous contents). Main thread only.
class SaveSystem {
public:
    SaveSystem() = delete;

    static constexpr std::string_view IsInTutorial = "IsInTutorial";
    static constexpr std::string_view hasOpenedTent = "HasOpenedTent";
    static constexpr std::string_view hasOpenedSpice = "HasOpenedSpice";

    // Writes the record under "saveData", replacing what was there, and logs
    // "Save data saved to file." once the store has it. When the store cannot write, the
    // player is told: "Progress cannot be saved: disk full." or "Progress cannot be saved."
    static void Save(const SaveData& saveData);

    // The stored record, or Level 1 with CreateDefaultPlayerData() when there is none. Values
    // below their range are raised (see ReadSaveData) with one warning naming them.
    [[nodiscard]] static SaveData Load();

    // The keys of the save store and the check of each value.
    [[nodiscard]] static engine::SaveSchema Schema();

    // Reads the whole text of a save file as the store does at start-up (bounds, duplicate keys,
    // the schema) and then its record. Returns why the file would be set aside, or nullopt with
    // `record` set when the file holds one. For tools and fuzzing; touches no store.
    [[nodiscard]] static std::optional<std::string> ReadStoreText(std::string_view text,
                                                                  std::optional<SaveData>& record);

    // A new player record: the balances of the GameManager's default balances asset, armory
    // progress 0, all three maps absent.
    [[nodiscard]] static PlayerData CreateDefaultPlayerData();

    // Deletes "saveData", then ResetOnboarding(), then logs "Save file deleted". Deletes keys,
    // not the file: "IsInTutorial" and "HapticState" keep their values.
    static void DeleteSaveFile();

    // Deletes "HasOpenedSpice" and "HasOpenedTent".
    static void ResetOnboarding();

private:
    static constexpr std::string_view _saveData = "saveData";
};
