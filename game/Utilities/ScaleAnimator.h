#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"

// Makes its object pulse for ever: from its first frame the local scale swings between what it
// was then and 1.2 times that, eased in and out, one growth (and one shrink) per `_frequency`
// seconds.
class ScaleAnimator : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<ScaleAnimator>& type);

    [[nodiscard]] float Frequency() const { return _frequency; }

protected:
    void Start() override;

private:
    float _frequency = 0.5f;
};
