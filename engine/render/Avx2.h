#pragma once

// What the blenders share to mix eight pixels at a time where the processor has AVX2: the
// check, made once, and the mask of a row's last few pixels. SANDFORGE_AVX2 is defined where
// the compiler can target AVX2 (x86-64 GCC and Clang); elsewhere the blenders' plain loops run.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define SANDFORGE_AVX2 1

namespace engine {

inline bool HasAvx2() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

// Lanes for the first `remaining` (1..7) of eight pixels set: loads and stores through it
// neither read nor write past the row.
__attribute__((target("avx2"))) inline __m256i TailMaskAvx2(int remaining) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(remaining), _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0));
}

}  // namespace engine
#endif
