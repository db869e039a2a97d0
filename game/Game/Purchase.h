#pragma once

#include <functional>
#include <optional>

#include "App/AppModules/GameSounds.h"
#include "Game/Scriptables/BuildingMainUpgradePriceConfig.h"
#include "Game/Scriptables/StatConfigData.h"

namespace DefaultNamespace::Game::Scriptables {
class BuildingConfig;
class Stat;
}  // namespace DefaultNamespace::Game::Scriptables

// The rules every purchase of the game follows, in one place: a price is tested against the
// live balances of the loaded level (Locator::LiveBalances), the bought thing changes first, then
// the price is requested from the economy (OnSpiceUpdateRequest / OnMetalUpdateRequest) and a
// light haptic and a sound (GameSounds) confirm it. A refused purchase changes nothing and charges nothing.
//
// A level without a live balances asset affords nothing: its economy ignores every charge, so
// a purchase there would be free.
struct Purchase {
    Purchase() = delete;

    using Price = DefaultNamespace::Game::Scriptables::BuildingMainUpgradePriceConfig;
    using StatRow = DefaultNamespace::Game::Scriptables::StatConfigData;

    // True when the live balances cover `spice` and `metal`. A Metal part of 0 is a Spice-only
    // price: the Metal balance is not looked at, even when it is below 0.
    [[nodiscard]] static bool CanAfford(int spice, int metal = 0);
    [[nodiscard]] static bool CanAfford(const Price& price) { return CanAfford(price.Spice, price.Metal); }

    // A Spice-only purchase (buying a building): when affordable runs `apply`, then charges
    // `spice` and plays `sound`. Returns whether it was bought.
    static bool BuySpice(int spice, const std::function<void()>& apply,
                         Velt::App::Managers::GameSound sound = Velt::App::Managers::GameSound::Purchase);

    // The highest stat level a building allows at `buildingLevel` (its config's MaxLevels
    // entry); 0, so nothing can be bought, without a config or outside the table.
    [[nodiscard]] static int StatCap(const DefaultNamespace::Game::Scriptables::BuildingConfig* config, int buildingLevel);

    // One level of `stat` (table convention of Stat.h): refused when its level is at or above
    // `cap`, when row Level is missing or when its UpgradePrice is not affordable. Otherwise
    // raises the level by one, runs `apply` with that row (its Stat is the value now in force),
    // then charges the row's UpgradePrice in Spice. Returns the row bought, or null.
    static const StatRow* BuyStatLevel(DefaultNamespace::Game::Scriptables::Stat& stat, int cap,
                                       const std::function<void(const StatRow& reached)>& apply);

    // The price of raising a building with levels from `level` to `level + 1`, or none when it
    // cannot rise: below level 1, at or above the config's MaxLevel, or past its price table.
    // The table is the config's MainUpgradePricing, indexed by level - 1; a building with
    // another table shape builds its Price itself.
    [[nodiscard]] static std::optional<Price> LevelUpPrice(const DefaultNamespace::Game::Scriptables::BuildingConfig& config, int level);

    // One building level-up: refused without a price or when it is not affordable. Otherwise
    // raises `level` by one, runs `apply` (the building shows its new level), then charges the
    // Spice and the Metal parts (both requested, a part of 0 too). Returns whether it rose.
    static bool BuyLevelUp(int& level, const std::optional<Price>& price, const std::function<void()>& apply);
};
