#include "engine/services/Random.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr std::uint64_t RotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

std::uint64_t SplitMix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr std::uint32_t UnitSteps = (1u << 24) - 1;

}  // namespace

void Random::Seed(std::uint64_t seed) {
    // splitmix64 never yields four zero words, the one state xoshiro cannot leave.
    for (std::uint64_t& word : _state) word = SplitMix64(seed);
}

std::uint64_t Random::NextBits() {
    const std::uint64_t result = RotateLeft(_state[1] * 5, 7) * 9;
    const std::uint64_t t = _state[1] << 17;
    _state[2] ^= _state[0];
    _state[3] ^= _state[1];
    _state[1] ^= _state[2];
    _state[0] ^= _state[3];
    _state[2] ^= t;
    _state[3] = RotateLeft(_state[3], 45);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Draws below `threshold` would make the low results more likely than the high ones.
    const std::uint64_t threshold = (0 - span) % span;
    std::uint64_t bits = NextBits();
    while (bits < threshold) bits = NextBits();
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(bits % span));
}

float Random::Range(float min, float max) { return RangeAt(min, max, Value()); }

float Random::RangeAt(float min, float max, float t) {
    const double weight = t;
    // min + t * (max - min) with every rounding explicit, so that no compiler's choice of
    // fused multiply-adds changes the result; t == 0 and t == 1 give min and max exactly.
    const double a = min;
    const double b = max;
    const auto result = static_cast<float>(std::fma(weight, b, std::fma(-weight, a, a)));
    return std::clamp(result, std::min(min, max), std::max(min, max));
}

float Random::Value() { return UnitFromBits(static_cast<std::uint32_t>(NextBits() >> 40)); }

float Random::UnitFromBits(std::uint32_t bits) {
    return static_cast<float>(bits & UnitSteps) / static_cast<float>(UnitSteps);
}

}  // namespace engine
