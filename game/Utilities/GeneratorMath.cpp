#include "Utilities/GeneratorMath.h"

#include <cmath>

#include "Utilities/Saturation.h"

namespace Velt::Game {

int GeneratorMath::RoundToEven(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    double rounded = std::floor(value);
    const double fraction = value - rounded;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0)) {
        rounded += 1.0;
    }
    return Saturation::ToInt32(rounded);
}

int GeneratorMath::GeometricTerm(float base, float growth, int i) {
    // The float power is the double power rounded once, i.e. the float nearest to the exact
    // power; libm's powf may land one unit off in the last place.
    const float power = static_cast<float>(std::pow(static_cast<double>(growth), static_cast<double>(static_cast<float>(i))));
    const float product = base * power;
    return RoundToEven(static_cast<double>(product));
}

}  // namespace Velt::Game
