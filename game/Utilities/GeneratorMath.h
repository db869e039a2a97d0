#pragma once

namespace Velt::Game {

// The arithmetic shared by the table generators of the data assets (stat tables, main base
// prices, economy tables), so that every generated number is rounded the same way.
struct GeneratorMath {
    GeneratorMath() = delete;

    // `value` rounded to the nearest integer, exact halves to the even neighbour
    // (2.5 -> 2, 3.5 -> 4, -2.5 -> -2), as a 32-bit signed integer. Results beyond the 32-bit
    // range saturate at its limits; NaN gives 0.
    [[nodiscard]] static int RoundToEven(double value);

    // The generated entry i of a geometric table: base * growth^i in single precision (the
    // power with i as a float, then the product), widened to double and rounded by RoundToEven.
    // Entry 0 is always the rounded base.
    [[nodiscard]] static int GeometricTerm(float base, float growth, int i);
};

}  // namespace Velt::Game
