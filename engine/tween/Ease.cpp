/*
 * Maps linear progress to eased progress with one closed formula per curve, holding no state. The
 * in-out curves are split at t = 0.5, where both halves give 0.5, so they join without a jump.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
// Chosen so the cubic and square terms differ by 1 at the end: 2.70158 - 1.70158 = 1.
constexpr float kBackIn = BackOvershoot + 1.0f;
// The in-out back curve overshoots as much as each half of it would alone.
constexpr float kBackInOut = BackOvershoot * 1.525f;
}  // namespace

float Evaluate(Ease ease, float t) {
    // Returning the ends directly keeps them exact, free of rounding in the sine and power terms.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine: return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) * 0.5f;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.0f - t);
        case Ease::InOutQuad: {
            if (t < 0.5f) return 2.0f * t * t;
            // u runs from 1 down to 0 over the second half; t = 0.75 gives u = 0.5 and a result of
            // 0.875.
            const float u = -2.0f * t + 2.0f;
            return 1.0f - u * u * 0.5f;
        }
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            const float u = -2.0f * t + 2.0f;
            return 1.0f - u * u * u * 0.5f;
        }
        case Ease::InBack: return kBackIn * t * t * t - BackOvershoot * t * t;
        case Ease::OutBack: {
            // u is negative here, so the square term lifts the curve past 1: t = 0.5 gives about
            // 1.088.
            const float u = t - 1.0f;
            return 1.0f + kBackIn * u * u * u + BackOvershoot * u * u;
        }
        case Ease::InOutBack: {
            if (t < 0.5f) {
                const float u = 2.0f * t;
                return u * u * ((kBackInOut + 1.0f) * u - kBackInOut) * 0.5f;
            }
            const float u = 2.0f * t - 2.0f;
            return (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f) * 0.5f;
        }
    }
    return t;
}

}  // namespace engine
