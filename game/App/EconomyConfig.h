#pragma once

#include <vector>

#include "engine/content/AssetDatabase.h"
#include "engine/core/TypeBuilderFwd.h"

namespace Velt::App::Managers::App {

// Three self-extending value/price tables of the shared framework. Each list is authored with a
// few entries and extrapolated on demand: a lookup past the end appends generated entries until
// the level exists. The growth lives only as long as the loaded asset (one run).
//
// Levels are 0-based. A negative level, or a level past the end of a list too short to
// extrapolate (fewer than three prices or two values), yields 0 and changes nothing.
class EconomyConfig : public engine::DataAsset {
public:
    static void Reflect(engine::TypeBuilder<EconomyConfig>& type);

    [[nodiscard]] int GetStat1Price(int level) { return PriceAt(_stat1Prices, level); }
    [[nodiscard]] int GetStat2Price(int level) { return PriceAt(_stat2Prices, level); }
    [[nodiscard]] int GetStat3Price(int level) { return PriceAt(_stat3Prices, level); }
    [[nodiscard]] float GetStat1Value(int level) { return ValueAt(_stat1Values, level); }
    [[nodiscard]] float GetStat2Value(int level) { return ValueAt(_stat2Values, level); }
    [[nodiscard]] float GetStat3Value(int level) { return ValueAt(_stat3Values, level); }

    // The lists as they stand (authored entries plus what lookups have appended so far).
    [[nodiscard]] const std::vector<int>& Stat1Values() const { return _stat1Values; }
    [[nodiscard]] const std::vector<int>& Stat1Prices() const { return _stat1Prices; }
    [[nodiscard]] const std::vector<int>& Stat2Values() const { return _stat2Values; }
    [[nodiscard]] const std::vector<int>& Stat2Prices() const { return _stat2Prices; }
    [[nodiscard]] const std::vector<int>& Stat3Values() const { return _stat3Values; }
    [[nodiscard]] const std::vector<int>& Stat3Prices() const { return _stat3Prices; }

    // Appends one extrapolated price: with last, prev and prev2 the last three entries,
    // d1 = last - prev, d0 = prev - prev2, factor = max(d1 / d0, 1) in single precision (so
    // increments never shrink), next = factor * d1 + last in single precision, rounded half to
    // even (GeneratorMath::RoundToEven, saturating). Equal prev and prev2 (d0 = 0) take the
    // factor 1. Returns false, appending nothing, when the list holds fewer than three entries.
    static bool GeneratePrice(std::vector<int>& list);
    // Appends last + (last - prev): values continue in a straight line (through single
    // precision and the same rounding, saturating). Returns false, appending nothing, when the
    // list holds fewer than two entries.
    static bool GenerateValue(std::vector<int>& list);

private:
    static int PriceAt(std::vector<int>& prices, int level);
    static float ValueAt(std::vector<int>& values, int level);

    std::vector<int> _stat1Values;
    std::vector<int> _stat1Prices;
    std::vector<int> _stat2Values;
    std::vector<int> _stat2Prices;
    std::vector<int> _stat3Values;
    std::vector<int> _stat3Prices;
};

}  // namespace Velt::App::Managers::App
