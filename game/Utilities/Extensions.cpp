#include "Utilities/Extensions.h"

#include "Utilities/NumberFormat.h"

namespace Velt::Game {

std::string Extensions::KiloFormat(int num) {
    // The millions are whole (integer division), so the decimals of "0.#" and "#.##" never show.
    if (num >= 100000000) {
        return NumberFormat::Custom(num / 1000000, "#,0M");
    }
    if (num >= 10000000) {
        return NumberFormat::Custom(num / 1000000, "0.#") + "M";
    }
    if (num >= 1000000) {
        return NumberFormat::Custom(num / 1000000, "#.##") + "M";
    }
    const float thousands = static_cast<float>(num) / 1000.0f;
    if (num >= 100000) {
        return NumberFormat::Custom(thousands, "#,0K");
    }
    if (num >= 10000) {
        return NumberFormat::Custom(thousands, "0.##") + "K";
    }
    if (num >= 1000) {
        return NumberFormat::Custom(thousands, "#.##") + "K";
    }
    return NumberFormat::Custom(num, "#,0");
}

float Extensions::Proportionate(float s, float a1, float a2, float b1, float b2) {
    return (s - a1) * (b2 - b1) / (a2 - a1) + b1;
}

float Extensions::Proportionate(int s, float a1, float a2, float b1, float b2) {
    return Proportionate(static_cast<float>(s), a1, a2, b1, b2);
}

}  // namespace Velt::Game
