#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/time/Routine.h"

namespace engine {
class Animator;
class ParticleSystem;
}  // namespace engine
class CameraController;
class CameraPositionFocus;

// The boss of a level. Its animation stands still while the tutorial runs (until the tutorial
// calls EnableAnimator) and plays otherwise. The nuke starts SandWormFlowCoroutine on it: the
// camera glides onto the worm, the explosion plays to its end, "Death" is triggered (once per
// level, however often the flow runs) and the win screen scales in. The win screen's routine
// runs on this component too, so both stop if the worm's object is deactivated.
class Sandworm : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<Sandworm>& type);

    // The animator trigger fired when the worm dies.
    static const int Death;

    void EnableAnimator();
    // 1. With a camera controller: its FocusSandWorm onto the focus marker over _focusDuration,
    //    awaited (about 0.3 s and a frame; the glide goes on afterwards).
    // 2. With an explosion: 0.5 s, then the explosion plays; the routine looks every frame
    //    (the first look at once) until it has stopped.
    // 3. The death trigger, the first time only.
    // 4. The locator's win screen routine starts on this component.
    engine::Routine SandWormFlowCoroutine();
    // Starts SandWormFlowCoroutine on this component.
    void SandWormFlow();

    [[nodiscard]] ::CameraPositionFocus* CameraPositionFocus() const { return _cameraPositionFocus.Get(); }
    [[nodiscard]] bool IsDead() const { return _animOnce; }

protected:
    void Awake() override;
    void Start() override;

private:
    static constexpr float ExplosionDelaySeconds = 0.5f;

    engine::Ref<engine::ParticleSystem> _explosingVFX;
    float _focusDuration = 1.0f;
    engine::Ref<engine::Animator> _animator;
    engine::Ref<CameraController> _cameraController;
    engine::Ref<::CameraPositionFocus> _cameraPositionFocus;
    bool _animOnce = false;
};
