#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeBuilderFwd.h"

// A harvester's helicopter: shown in place of a worker's body once the worker has arrived at
// its stand point (a purely visual swap). Hides its own object when created.
//
// It keeps clear of the HUD band: after every frame's moves, a helicopter whose authored spot
// projects less than _clearOfTop reference pixels below the top of the main camera's view
// hovers nearer the camera's bottom edge instead, sliding over the ground (its height kept) by
// just enough, at most _maxSlide world units. Elsewhere it sits at its authored spot.
class Helicopter : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<Helicopter>& type);

    // Puts the helicopter at its authored spot, or clear of the HUD band as above.
    void KeepClearOfTheHud();

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    float _clearOfTop = 260.0f;
    float _maxSlide = 6.0f;
    engine::Vector3 _restLocal{0.0f};
};
