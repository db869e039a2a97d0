#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/tween/Tween.h"

namespace engine {
class Camera;
class GameObject;
class Graphic;
class Transform;
}  // namespace engine

namespace Game::UI {

// The tutorial's pointing hand. Its object lives in a screen-space canvas and is moved, after
// every frame's updates, onto the target the last request named: a world object projected to
// the screen through the locator's camera (so the hand follows a panning or gliding camera), or
// a UI element at its own position. The offset is added in canvas units (reference pixels),
// so a hand beside a button keeps its place at every window size.
//
// Driven by the event hub while active: OnOnboardingHandRequest shows `_hand` at a new target,
// OnOnboardingHandDisposeRequest hides it and keeps the target. The position follows the target
// even while hidden. A destroyed target stops the following; the hand stays where it was.
//
// `_bobbing` (optional, under `_hand`) moves `_bobDistance` units down and back, endlessly, so
// the finger seems to tap; the object's own position stays exactly on the target.
//
// The hand points up from below its target. Where its graphics (with the full bob) would cross
// the screen's bottom or top edge, `_hand` is mirrored vertically, so it lies above the target
// and points down; where they would cross a side edge, it is mirrored sideways. A mirror is
// taken only when it leaves less of the hand off screen; the fingertip stays on the target.
class OnboardingHandController : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<OnboardingHandController>& type);

    void HandleOnboardingHandRequest(engine::Transform* target, bool isUITarget, engine::Vector3 offset);
    void HandleOnboardingHandDisposeRequest();
    // Shows or hides the hand.
    void Toggle(bool on);

    [[nodiscard]] bool IsShown() const;
    // The mirror last applied to `_hand`: -1 where flipped, 1 where not.
    [[nodiscard]] engine::Vector2 Mirror() const { return _mirror; }
    [[nodiscard]] engine::Transform* Target() const { return _target.Get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    // Screen pixels per canvas unit of the canvas the hand is drawn on.
    [[nodiscard]] float CanvasScale() const;
    // Mirrors `_hand` about the pointer so that as much of it as possible lies on screen.
    void FitOnScreen();

    engine::Ref<engine::GameObject> _hand;
    engine::Ref<engine::Transform> _target;
    bool _isUITarget = false;
    engine::Vector3 _offset{0.0f};
    engine::Ref<engine::Camera> _camera;
    engine::Ref<engine::Transform> _bobbing;
    float _bobDistance = 0.0f;
    float _bobSeconds = 0.45f;
    engine::Tween _bob;
    engine::Vector3 _bobRest{0.0f};
    engine::Vector2 _mirror{1.0f, 1.0f};
    std::vector<engine::Graphic*> _graphics;  // FitOnScreen's list, kept so a frame allocates nothing
};

}  // namespace Game::UI
