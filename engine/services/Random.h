#pragma once

// A seedable random generator whose results are the same on every platform and standard
// library: xoshiro256** seeded through splitmix64, with hand-written distributions (the
// standard distributions differ between libraries, which would break seeded replays).
//
//   engine::Random random(seed);
//   int index = random.Range(0, count);       // [0, count)
//   float offset = random.Range(-1.0f, 1.0f); // [-1, 1]
//
// A generator is a plain value: copy it to fork a sequence. Not thread safe.
#include <cstdint>

namespace engine {

class Random {
public:
    static constexpr std::uint64_t DefaultSeed = 0x53414E44464F5247ull;

    explicit Random(std::uint64_t seed = DefaultSeed) { Seed(seed); }

    // Restarts the sequence: equal seeds give equal sequences.
    void Seed(std::uint64_t seed);

    // The next 64 raw bits of the sequence.
    std::uint64_t NextBits();

    // A uniformly chosen integer in [minInclusive, maxExclusive); minInclusive when
    // maxExclusive <= minInclusive. Unbiased (rejection sampling).
    int Range(int minInclusive, int maxExclusive);

    // A float between min and max, both ends included; the arguments may come in either order.
    float Range(float min, float max);

    // A float in [0, 1], both ends included: one of 2^24 evenly spaced values.
    float Value();

    // Maps 24 random bits (0 .. 2^24 - 1, higher bits ignored) evenly onto [0, 1]:
    // 0 gives 0, 2^24 - 1 gives exactly 1. Value() is UnitFromBits of the next top 24 bits.
    [[nodiscard]] static float UnitFromBits(std::uint32_t bits);

    // The value Range(min, max) gives for the unit draw t in [0, 1]: exactly min at t = 0,
    // exactly max at t = 1, never outside the two.
    [[nodiscard]] static float RangeAt(float min, float max, float t);

private:
    std::uint64_t _state[4] = {};
};

}  // namespace engine
