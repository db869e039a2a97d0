/*
 * Reads and checks the level table of a stat and can fill its two columns from geometric series.
 * Reflect names the fields and attaches a check that walks the whole table. The two generators
 * share one pattern: grow the table if it is too short, then overwrite one column from row 0.
 * FirstRowOutside lets the owner of a stat ask for a narrower value range than the check does.
 */
#include "Game/Scriptables/Stat.h"

#include <cstddef>

#include <fmt/format.h>

#include "Game/ContentLimits.h"
#include "Utilities/GeneratorMath.h"
#include "engine/core/TypeBuilder.h"

namespace DefaultNamespace::Game::Scriptables {

using Velt::Game::GeneratorMath;

void StatConfigData::Reflect(engine::RecordBuilder<StatConfigData>& r) {
    r.Field("Stat", &StatConfigData::Stat).Field("UpgradePrice", &StatConfigData::UpgradePrice);
}

void Stat::Reflect(engine::TypeBuilder<Stat>& type) {
    type.Field("Level", &Stat::_level)
        .Field("StatConfigData", &Stat::_statConfigData)
        .Field("BaseCost", &Stat::_baseCost)
        .Field("exponent", &Stat::_exponent)
        .Field("StatBaseCost", &Stat::_statBaseCost)
        .Field("StatExponent", &Stat::_statExponent)
        .Check([](const Stat& stat, engine::ReadContext& ctx) {
            // The check carries on after a failure, so one read can report several bad rows.
            bool ok = true;
            const int rows = static_cast<int>(stat._statConfigData.size());
            if (stat._level < 1) ok = ctx.FailAt("Level", "expected a level of 1 or more");
            engine::PathScope table(ctx, "StatConfigData");
            for (int i = 0; i < rows; ++i) {
                const StatConfigRows::value_type& row = stat._statConfigData[static_cast<std::size_t>(i)];
                engine::PathScope rowScope(ctx, static_cast<std::size_t>(i));
                // Any finite size is fine (deliveries saturate); a negative value would charge.
                if (row.Stat != kStatTableEnd && !(row.Stat >= 0.0f)) {
                    // The negated comparison also catches NaN, which a plain `< 0` test would let
                    // through.
                    ok = ctx.FailAt("Stat", "expected a value of 0 or more (or -1 to end the table)");
                }
                if (row.UpgradePrice < 0) ok = ctx.FailAt("UpgradePrice", "expected a price of 0 or more");
            }
            return ok;
        });
}

int Stat::FirstRowOutside(float above, float atMost) const {
    for (std::size_t i = 0; i < _statConfigData.size(); ++i) {
        const float value = _statConfigData[i].Stat;
        if (value == kStatTableEnd) break;
        // Rows after the end marker are not tested. With `above` 0, rows of 2, 0 and -1 give index
        // 1. NaN fails both comparisons and is reported as outside.
        if (!(value > above && value <= atMost)) return static_cast<int>(i);
    }
    return -1;
}

// Never shortens the table. Callers must rule out negative counts first, since one would turn into
// a huge size here.
void Stat::GrowTo(int count) {
    if (static_cast<std::size_t>(count) > _statConfigData.size()) {
        _statConfigData.resize(static_cast<std::size_t>(count));
    }
}

void Stat::UpgradePrice(int count) {
    if (count <= 0) {
        return;
    }
    GrowTo(count);
    for (int i = 0; i < count; ++i) {
        // The row index is the power: a base of 10 with growth 1.5 gives 10 in row 0 and 15 in row
        // 1.
        _statConfigData[static_cast<std::size_t>(i)].UpgradePrice = GeneratorMath::GeometricTerm(_baseCost, _exponent, i);
    }
}

void Stat::SetStat(int count) {
    if (count <= 0) {
        return;
    }
    GrowTo(count);
    for (int i = 0; i < count; ++i) {
        // An end marker within the first `count` rows is overwritten as well.
        _statConfigData[static_cast<std::size_t>(i)].Stat =
            static_cast<float>(GeneratorMath::GeometricTerm(_statBaseCost, _statExponent, i));
    }
}

void Stat::ResetLevel() { _level = 1; }

SF_REGISTER_ASSET(Stat, "DefaultNamespace.Game.Scriptables.Stat", engine::DataAsset);

}  // namespace DefaultNamespace::Game::Scriptables
