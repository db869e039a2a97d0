/*
 * Reads the object's scale once at start and leaves the pulsing to an endless tween.
 */
#include "Utilities/ScaleAnimator.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tween/TransformTweens.h"

void ScaleAnimator::Reflect(engine::TypeBuilder<ScaleAnimator>& type) {
    type.Field("_frequency", &ScaleAnimator::_frequency);
}

void ScaleAnimator::Start() {
    engine::Transform& transform = GetTransform();
    // Yoyo runs every other loop backwards, so the scale returns smoothly instead of jumping back.
    engine::TweenLocalScale(transform, transform.LocalScale() * 1.2f, _frequency)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

SF_REGISTER_COMPONENT(ScaleAnimator, "ScaleAnimator", engine::Component);
