#pragma once

#include <cstdint>

namespace engine {

// Four pixels at once (GCC and Clang vector extension: SSE2 on x86, NEON on ARM), stored at
// any pixel's address.
typedef std::uint32_t FourPixels __attribute__((vector_size(16), aligned(4), may_alias));

// Sets `count` pixels from `row` to `pixel`, four at a time: a plain loop is not vectorised at
// the optimisation level the game builds with.
inline void FillPixels(std::uint32_t* row, std::int64_t count, std::uint32_t pixel) {
    if (count >= 4) {
        const FourPixels four = {pixel, pixel, pixel, pixel};
        for (std::int64_t i = 0; i + 4 < count; i += 4) {
            *reinterpret_cast<FourPixels*>(row + i) = four;
        }
        // The last four may overlap the ones before; no loop over a ragged end.
        *reinterpret_cast<FourPixels*>(row + count - 4) = four;
        return;
    }
    for (std::int64_t i = 0; i < count; ++i) {
        row[i] = pixel;
    }
}

}  // namespace engine
