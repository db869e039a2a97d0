#pragma once

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/tween/Tween.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

// The component on the level's orthographic camera (its object is the camera rig's moving
// part; positions below are local to the rig unless they say world).
//
// - Panning: a one-finger swipe moves the camera's local x and y opposite to the finger by
//   `_swipeSpeed` x pixels x frame time, clamped to [minX, maxX] and [_minY, _maxY]. Movement
//   is measured only while a touch exists, so a mouse drag pans nothing. Panning is off while
//   focused on a building and while the UI's selected object is on a `_uiLayerMask` layer.
// - Focus and return, driven by EventManager::OnCameraFocus / OnCameraDeFocus while active:
//   Focus glides onto a marker and zooms to `_orthographicSize`; ReturnBackToNormal glides
//   back to the view remembered at the focus and zooms back to the starting size.
// - FocusSandWorm and OnBoardingReturnBackToNormal: the glides the sandworm sequence and the
//   tutorial call directly.
// - The debug option "Scroll Speed" (category "Default") reads and writes `_swipeSpeed` from
//   creation until the component is destroyed.
//
// Zoom tweens target the camera component, move tweens the camera's transform, so a zoom is
// stopped with TweenSystem::KillTarget(camera) without touching a move. Each glide replaces
// the glide this controller started before it, so the newest one always decides where the
// camera ends, whatever the durations.
class CameraController : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<CameraController>& type);

    // Glides onto `focusItem`'s world position over `_transformDuration` and zooms to
    // `_orthographicSize` over `_orthosizeDuration`, remembering the current position. Ignored
    // while already focused.
    void Focus(engine::Transform* focusItem);
    // Zooms back to the starting size and glides to the remembered position; panning is on
    // again at once. Runs whether or not a focus is active.
    void ReturnBackToNormal();
    // A routine for callers to await: stops any zoom, waits 0.3 s of game time, then starts a
    // zoom back to the starting size over `_sandWormFocusDuration` and a glide onto
    // `focusTransform`'s world position (read then) over `duration`, and ends one frame later,
    // without waiting for the glide. Leaves the focus state and the remembered position alone.
    engine::Routine FocusSandWorm(engine::Ref<engine::Transform> focusTransform, float duration);
    // Stops any zoom and glides back to the remembered position over 0.5 s, keeping the zoom;
    // panning is on again at once.
    void OnBoardingReturnBackToNormal();

    // The first touch's position if there is a touch, else the mouse position (screen pixels
    // from the bottom-left corner).
    [[nodiscard]] static engine::Vector2 GetInputPosition();
    // True when the UI's selected object is on a layer of `_uiLayerMask`.
    [[nodiscard]] bool TouchIsOverUI() const;

    [[nodiscard]] bool IsFocusedOnSomething() const { return _isFocusedOnSomething; }
    void SetIsFocusedOnSomething(bool focused) { _isFocusedOnSomething = focused; }

    [[nodiscard]] float SwipeSpeed() const { return _swipeSpeed; }
    void SetSwipeSpeed(float speed) { _swipeSpeed = speed; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static constexpr float SandWormWaitSeconds = 0.3f;
    static constexpr float OnBoardingReturnSeconds = 0.5f;

    void UpdateDeltaY(const engine::Vector2& inputPos);
    void ProcessSwipeMovement(const engine::Vector2& inputPos);
    void StopZoom();
    void ZoomTo(float size, float duration);  // no-op without a camera
    void GlideTo(const engine::Vector3& worldPosition, float duration);

    float _swipeSpeed = 2.0f;
    float minX = -10.0f;
    float maxX = 10.0f;
    float _minY = -10.0f;
    float _maxY = 10.0f;
    float cameraX = 0.0f;
    float _cameraZ = 0.0f;  // holds the local y of the last pan step
    engine::Ref<engine::Camera> _camera;
    float previousX = 0.0f;
    float _previousY = 0.0f;
    float deltaX = -1.0f;
    float _deltaY = -1.0f;
    engine::LayerMask _uiLayerMask = 0;
    bool _isFocusedOnSomething = false;
    engine::Vector3 _originalPos{0.0f};
    float _orthographicSize = 5.0f;
    float _originalOrthoSize = 0.0f;
    float _transformDuration = 0.4f;
    float _orthosizeDuration = 0.4f;
    float _transformOriginalDuration = 0.4f;
    float _orthoOriginalDuration = 0.4f;
    float _sandWormFocusDuration = 0.4f;
    engine::Tween _glide;
    int _scrollSpeedOption = 0;  // debug option id; 0 when none
};
