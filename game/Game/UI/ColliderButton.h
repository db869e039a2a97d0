#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/TypeBuilderFwd.h"

namespace Game::UI {

// The tap target of a world object: sits next to a collider on the "WorldSpaceTapLayer" layer;
// the popup tracker calls OnClickCallback when a press's ray hits that collider. `_onClick` is
// the authored action (for buildings, the building's tap callback).
//
// Double taps are locked out on game-time timers: taps are ignored for 0.2 s after the
// button's first frame and for 0.1 s after each accepted tap, so while the time scale is 0 a
// locked button stays locked. A lock-out cut short by deactivation resumes, for the time it
// had left, when the object becomes active again.
class ColliderButton : public engine::Component {
public:
    static constexpr float FirstFrameLockSeconds = 0.2f;
    static constexpr float TapLockSeconds = 0.1f;

    static void Reflect(engine::TypeBuilder<ColliderButton>& type);

    // A tap: ignored while locked; otherwise locks, plays the light haptic and runs `_onClick`.
    void OnClickCallback();
    // Ends the lock-out.
    void EnableClickable();

    [[nodiscard]] bool CanClick() const { return _canClick; }
    [[nodiscard]] engine::Event& OnClick() { return _onClick; }

protected:
    void OnEnable() override;
    void Start() override;

private:
    void ScheduleEnableClickable(double delaySeconds);
    engine::Routine EnableClickableAfter(double delaySeconds);

    engine::Event _onClick;
    bool _canClick = false;
    double _enableAt = -1.0;  // game time of the pending unlock; negative when none is pending
    engine::RoutineHandle _enableRoutine;
};

}  // namespace Game::UI
