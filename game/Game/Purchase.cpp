/*
 * Runs each purchase as one synchronous sequence: test the balances, change the bought thing, send
 * the charge as a negative amount through EventManager, then play the feedback. StatCap and
 * LevelUpPrice turn a building's config tables into the cap and the price that BuyStatLevel and
 * BuyLevelUp take.
 */
#include "Game/Purchase.h"

#include "App/AppModules/GameSounds.h"
#include "App/AppModules/HapticManager.h"
#include "Game/Managers/EventManager.h"
#include "Game/Scriptables/BuildingConfig.h"
#include "Game/Scriptables/Stat.h"
#include "Game/Scriptables/StatsCache.h"
#include "Locator.h"
#include "Utilities/ListAt.h"

using ::Game::Managers::EventManager;

bool Purchase::CanAfford(int spice, int metal) {
    const auto* balances = Locator::LiveBalances();
    if (balances == nullptr) return false;
    return balances->Spice >= spice && (metal == 0 || balances->Metal >= metal);
}

bool Purchase::BuySpice(int spice, const std::function<void()>& apply, Velt::App::Managers::GameSound sound) {
    if (!CanAfford(spice)) return false;
    if (apply) apply();
    EventManager::InvokeOnSpiceUpdateRequest(-spice);
    Velt::App::Managers::HapticManager::PlayLightHaptic();
    Velt::App::Managers::GameSounds::Play(sound);
    return true;
}

int Purchase::StatCap(const DefaultNamespace::Game::Scriptables::BuildingConfig* config, int buildingLevel) {
    // At building level 3 this reads entry 2; level 0 gives index -1, which falls back to 0.
    return config != nullptr ? static_cast<int>(ValueAt(config->MaxLevels(), buildingLevel - 1, 0u)) : 0;
}

const Purchase::StatRow* Purchase::BuyStatLevel(DefaultNamespace::Game::Scriptables::Stat& stat, int cap,
                                                const std::function<void(const StatRow& reached)>& apply) {
    const int level = stat.Level();
    if (level >= cap) return nullptr;
    // The row is picked by the level before the raise: at level 2 it is row 2, and the stat then
    // becomes 3.
    const StatRow* row = stat.Row(level);
    if (row == nullptr || !CanAfford(row->UpgradePrice)) return nullptr;
    stat.SetLevel(level + 1);
    if (apply) apply(*row);
    // The row is read again after `apply`, so the callback must not free or rebuild the table that
    // holds it.
    EventManager::InvokeOnSpiceUpdateRequest(-row->UpgradePrice);
    Velt::App::Managers::HapticManager::PlayLightHaptic();
    Velt::App::Managers::GameSounds::Play(Velt::App::Managers::GameSound::Purchase);
    return row;
}

std::optional<Purchase::Price> Purchase::LevelUpPrice(const DefaultNamespace::Game::Scriptables::BuildingConfig& config, int level) {
    if (level < 1 || level >= config.MaxLevel()) return std::nullopt;
    const Price* price = EntryAt(config.MainUpgradePricing(), level - 1);
    if (price == nullptr) return std::nullopt;
    return *price;
}

bool Purchase::BuyLevelUp(int& level, const std::optional<Price>& price, const std::function<void()>& apply) {
    if (!price || !CanAfford(*price)) return false;
    // Raised before `apply` so that the callback already sees the new level when `level` is the
    // building's own field.
    ++level;
    if (apply) apply();
    EventManager::InvokeOnSpiceUpdateRequest(-price->Spice);
    EventManager::InvokeOnMetalUpdateRequest(-price->Metal);
    Velt::App::Managers::HapticManager::PlayLightHaptic();
    Velt::App::Managers::GameSounds::Play(Velt::App::Managers::GameSound::LevelUp);
    return true;
}
