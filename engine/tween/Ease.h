#pragma once

#include "engine/core/EnumNames.h"

namespace engine {

// Easing curves of tweens: the classic Penner set. Content names them as written here
// ("OutBack", "InOutSine").
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
};

// The curve of tweens that name none.
inline constexpr Ease DefaultEase = Ease::OutQuad;

// Overshoot of the back curves (about 10% past the ends).
inline constexpr float BackOvershoot = 1.70158f;

// The eased progress for a linear progress `t` in [0, 1] (clamped). Every curve maps 0 to 0
// and 1 to 1 exactly; the back curves leave [0, 1] in between.
[[nodiscard]] float Evaluate(Ease ease, float t);

}  // namespace engine

SF_ENUM(engine::Ease,
        {"Linear", engine::Ease::Linear},
        {"InSine", engine::Ease::InSine},
        {"OutSine", engine::Ease::OutSine},
        {"InOutSine", engine::Ease::InOutSine},
        {"InQuad", engine::Ease::InQuad},
        {"OutQuad", engine::Ease::OutQuad},
        {"InOutQuad", engine::Ease::InOutQuad},
        {"InCubic", engine::Ease::InCubic},
        {"OutCubic", engine::Ease::OutCubic},
        {"InOutCubic", engine::Ease::InOutCubic},
        {"InBack", engine::Ease::InBack},
        {"OutBack", engine::Ease::OutBack},
        {"InOutBack", engine::Ease::InOutBack});
