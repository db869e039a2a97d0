/*
 * Looks up prices and values by level in integer lists that grow as they are read. PriceAt and
 * ValueAt extend a list until the level exists, through GeneratePrice and GenerateValue, which
 * each append one entry computed from the last few. Generated entries feed later ones, so the
 * authored tail decides the whole curve.
 */
#include "App/EconomyConfig.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "Utilities/GeneratorMath.h"
#include "engine/core/TypeBuilder.h"

namespace Velt::App::Managers::App {

using Velt::Game::GeneratorMath;

void EconomyConfig::Reflect(engine::TypeBuilder<EconomyConfig>& type) {
    type.Field("_stat1Values", &EconomyConfig::_stat1Values)
        .Field("_stat1Prices", &EconomyConfig::_stat1Prices)
        .Field("_stat2Values", &EconomyConfig::_stat2Values)
        .Field("_stat2Prices", &EconomyConfig::_stat2Prices)
        .Field("_stat3Values", &EconomyConfig::_stat3Values)
        .Field("_stat3Prices", &EconomyConfig::_stat3Prices);
}

bool EconomyConfig::GeneratePrice(std::vector<int>& list) {
    const std::size_t n = list.size();
    if (n < 3) {
        return false;
    }
    // Widened to 64 bits because the difference of two ints can overflow an int.
    const std::int64_t last = list[n - 1];
    const std::int64_t prev = list[n - 2];
    const std::int64_t prev2 = list[n - 3];
    const std::int64_t d1 = last - prev;
    const std::int64_t d0 = prev - prev2;
    // Equal earlier entries leave the ratio undefined; keeping the last increment is the
    // "never shrink" rule's smallest step.
    const float ratio = d0 == 0 ? 1.0f : static_cast<float>(d1) / static_cast<float>(d0);
    // Prices 10, 20, 40 give d1 = 20, d0 = 10 and factor 2, so 80 follows; 10, 30, 40 give a ratio
    // of 0.5, raised to 1, so 50 follows.
    const float factor = std::max(ratio, 1.0f);
    const float next = factor * static_cast<float>(d1) + static_cast<float>(last);
    list.push_back(GeneratorMath::RoundToEven(static_cast<double>(next)));
    return true;
}

bool EconomyConfig::GenerateValue(std::vector<int>& list) {
    const std::size_t n = list.size();
    if (n < 2) {
        return false;
    }
    const std::int64_t last = list[n - 1];
    const std::int64_t prev = list[n - 2];
    // Values 5, 8 continue with 11, then 14; a falling list keeps falling.
    const float next = static_cast<float>(last + (last - prev));
    list.push_back(GeneratorMath::RoundToEven(static_cast<double>(next)));
    return true;
}

int EconomyConfig::PriceAt(std::vector<int>& prices, int level) {
    // Must come before the cast below, which would turn a negative level into a huge index.
    if (level < 0) {
        return 0;
    }
    // Three prices and level 5 take three passes. Only the first pass can fail, since every
    // success lengthens the list.
    while (static_cast<std::size_t>(level) >= prices.size()) {
        if (!GeneratePrice(prices)) {
            return 0;
        }
    }
    return prices[static_cast<std::size_t>(level)];
}

float EconomyConfig::ValueAt(std::vector<int>& values, int level) {
    if (level < 0) {
        return 0.0f;
    }
    while (static_cast<std::size_t>(level) >= values.size()) {
        if (!GenerateValue(values)) {
            return 0.0f;
        }
    }
    return static_cast<float>(values[static_cast<std::size_t>(level)]);
}

SF_REGISTER_ASSET(EconomyConfig, "Velt.App.Managers.App.EconomyConfig", engine::DataAsset);

}  // namespace Velt::App::Managers::App
