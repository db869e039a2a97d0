#pragma once

#include <string_view>

#include "MainSystem/SaveLoad/SaveData.h"

// The game's keys in the engine's save store, and the progress record kept under "saveData".
//
// Keys: "saveData" (a SaveData), and three booleans of the tutorial: "IsInTutorial" (absent
// means true), "HasOpenedTent" and "HasOpenedSpice" (absent means false). The settings panel
// keeps "HapticState" there as well. Nothing else of the game goes into the store.
//
// Every operation works on Engine::Current().Save(); write failures are the store's to report
// (it logs them and keeps its previous contents). Main thread only.
class SaveSystem {
public:
    SaveSystem() = delete;

    static constexpr std::string_view IsInTutorial = "IsInTutorial";
    static constexpr std::string_view hasOpenedTent = "HasOpenedTent";
    static constexpr std::string_view hasOpenedSpice = "HasOpenedSpice";

    // Writes the record under "saveData", replacing what was there, and logs
    // "Save data saved to file." once the store has it.
    static void Save(const SaveData& saveData);

    // The stored record, or Level 1 with CreateDefaultPlayerData() when there is none. A stored
    // record that cannot be read gives the default record too; the store keeps a copy of the
    // unreadable contents beside the save file and logs a warning naming the key.
    [[nodiscard]] static SaveData Load();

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
