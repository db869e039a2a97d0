/*
 * Checks the generators that fill price and value tables, comparing each result as one line of
 * text. Each case builds its own table or list in a lambda, runs a generator on it and returns the
 * rendered rows, so cases share no state and a failure prints the whole table. Two families are
 * covered: scriptables computing a row from a base and an exponent, and list functions
 * extrapolating one more entry from the last ones.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "App/EconomyConfig.h"
#include "Game/Scriptables/MainBaseScriptable.h"
#include "Game/Scriptables/Stat.h"

namespace {

using DefaultNamespace::Game::Scriptables::MainBaseScriptable;
using DefaultNamespace::Game::Scriptables::Stat;
using DefaultNamespace::Game::Scriptables::StatConfigData;
using DefaultNamespace::Game::Scriptables::StatConfigRows;
using DefaultNamespace::Game::Scriptables::UpgradeCostData;
using Velt::App::Managers::App::EconomyConfig;

// A table as text: stat rows as "value/price", price lists and integer lists as numbers.
std::string Rows(const Stat& stat) {
    std::string out;
    for (const StatConfigData& row : stat.StatConfigData()) {
        // The separator goes before a row only once there is text, so an empty table gives an
        // empty string and no trailing space.
        out += fmt::format("{}{}/{}", out.empty() ? "" : " ", row.Stat, row.UpgradePrice);
    }
    return out;
}
std::string Rows(const MainBaseScriptable& base) {
    std::string out;
    for (const UpgradeCostData& entry : base.UpgradeCostList()) {
        out += fmt::format("{}{}", out.empty() ? "" : " ", entry.Price);
    }
    return out;
}
std::string Rows(const std::vector<int>& list) { return fmt::format("{}", fmt::join(list, " ")); }

// Sets every input of both stat generators, so a case can pass 0 for the pair its generator does
// not use.
void Author(Stat& stat, float baseCost, float exponent, float statBase, float statExponent, StatConfigRows rows = {}) {
    stat.SetBaseCost(baseCost);
    stat.SetExponent(exponent);
    stat.SetStatBaseCost(statBase);
    stat.SetStatExponent(statExponent);
    stat.SetStatConfigData(std::move(rows));
}

TEST(TableGenerators, FillTheirTablesAsAuthoringAndLookupsExpect) {
    const struct {
        const char* name;
        std::function<std::string()> run;
        const char* expected;
    } cases[] = {
        {"stat prices on an empty table grow it, halves to even",
         [] {
             Stat stat;
             // Price i is 100 * 1.5^i, giving 100, 150, 225 and 337.5; the last is a half and goes
             // to the even 338.
             Author(stat, 100, 1.5f, 0, 0);
             stat.UpgradePrice(4);
             return Rows(stat);
         },
         "0/100 0/150 0/225 0/338"},
        {"stat values keep the prices",
         [] {
             Stat stat;
             // Value i is 5 * 0.5^i, giving 5, 2.5 and 1.25, which round to 5, 2 and 1. Here the
             // half goes down, because 2 is the even neighbour.
             Author(stat, 0, 1.5f, 5, 0.5f, {{9, 10}, {9, 20}, {9, 30}});
             stat.SetStat(3);
             return Rows(stat);
         },
         "5/10 2/20 1/30"},
        {"a smaller count rewrites only the first rows",
         [] {
             Stat stat;
             // The last two rows lie past the count of 2 and must survive, the end row with -1
             // included.
             Author(stat, 100, 2, 0, 0, {{1, 7}, {2, 7}, {3, 7}, {-1, 7}});
             stat.UpgradePrice(2);
             return Rows(stat);
         },
         "1/100 2/200 3/7 -1/7"},
        {"a count of zero or less changes nothing",
         [] {
             Stat stat;
             Author(stat, 100, 2, 4, 2, {{1, 7}});
             stat.UpgradePrice(0);
             stat.SetStat(-3);
             return Rows(stat);
         },
         "1/7"},
        {"main base prices grow the list and keep the entries past the count",
         [] {
             MainBaseScriptable base;
             base.SetBaseCost(250);
             base.SetExponent(2);
             base.SetUpgradeCostList({{1}, {1}, {1}, {1}});
             base.UpgradePrice(3);
             // The text is taken before the second run, which rewrites the same list. The fourth
             // entry, 1, outlives the count of 3 and becomes 2000 under the count of 5.
             std::string once = Rows(base);
             base.UpgradePrice(5);
             return once + " | " + Rows(base);
         },
         "250 500 1000 1 | 250 500 1000 2000 4000"},
        {"a price follows a growing increment",
         [] {
             // The increments 50 and 100 double, so the next ones are 200 and 400: 250 + 200 =
             // 450, then 450 + 400 = 850.
             std::vector<int> list{100, 150, 250};
             EconomyConfig::GeneratePrice(list);
             EconomyConfig::GeneratePrice(list);
             return Rows(list);
         },
         "100 150 250 450 850"},
        {"a price increment never shrinks",
         [] {
             // The increment fell from 100 to 50; continuing that ratio would add 25, but the last
             // increment of 50 is kept.
             std::vector<int> list{100, 200, 250};
             EconomyConfig::GeneratePrice(list);
             return Rows(list);
         },
         "100 200 250 300"},
        {"equal earlier prices keep the last increment",
         [] {
             // The first increment is 0, so no ratio can be formed from it and the last increment
             // of 30 is repeated.
             std::vector<int> list{100, 100, 130};
             EconomyConfig::GeneratePrice(list);
             return Rows(list);
         },
         "100 100 130 160"},
        {"a price list too short to extrapolate stays as it is",
         [] {
             // A price needs two increments and so three entries; with two the call returns false
             // and appends nothing.
             std::vector<int> list{100, 150};
             const bool appended = EconomyConfig::GeneratePrice(list);
             return Rows(list) + (appended ? " appended" : " unchanged");
         },
         "100 150 unchanged"},
        {"values continue in a straight line",
         [] {
             // One difference is enough for values: 12 - 10 = 2 is added each time.
             std::vector<int> list{10, 12};
             EconomyConfig::GenerateValue(list);
             EconomyConfig::GenerateValue(list);
             return Rows(list);
         },
         "10 12 14 16"},
        {"a value list of one entry stays as it is",
         [] {
             std::vector<int> list{10};
             const bool appended = EconomyConfig::GenerateValue(list);
             return Rows(list) + (appended ? " appended" : " unchanged");
         },
         "10 unchanged"},
        {"a price past the 32-bit range saturates",
         [] {
             // The next price would be 3000000000, so the result stops at the largest 32-bit
             // signed integer.
             std::vector<int> list{0, 1000000000, 2000000000};
             EconomyConfig::GeneratePrice(list);
             return Rows(list);
         },
         "0 1000000000 2000000000 2147483647"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.run(), c.expected) << c.name;
    }
}

}  // namespace
