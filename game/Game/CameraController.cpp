/*
 * Pans the level camera with the first touch, and moves and zooms it with tweens for focus events.
 * In each unfocused frame Update turns the change in touch position into deltas and, once the
 * touch has begun, applies them to the local position within the limits. The focus flag shuts
 * panning off, and _originalPos, saved by Focus, is where both return methods glide to. Awake must
 * run before a zoom starts, because it records the size to which the camera later returns. A
 * previous position of -1 means that there is no earlier touch sample.
 */
#include "Game/CameraController.h"

#include "Game/Managers/EventManager.h"
#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraTweens.h"
#include "engine/services/DebugOptions.h"
#include "engine/time/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/EventSystem.h"

using ::Game::Managers::EventManager;

void CameraController::Reflect(engine::TypeBuilder<CameraController>& type) {
    type.Field("_swipeSpeed", &CameraController::_swipeSpeed)
        .Field("minX", &CameraController::minX)
        .Field("maxX", &CameraController::maxX)
        .Field("_minY", &CameraController::_minY)
        .Field("_maxY", &CameraController::_maxY)
        .Field("_uiLayerMask", &CameraController::_uiLayerMask)
        .Field("_orthographicSize", &CameraController::_orthographicSize)
        .Field("_transformDuration", &CameraController::_transformDuration)
        .Field("_orthosizeDuration", &CameraController::_orthosizeDuration)
        .Field("_transformOriginalDuration", &CameraController::_transformOriginalDuration)
        .Field("_orthoOriginalDuration", &CameraController::_orthoOriginalDuration)
        .Field("_sandWormFocusDuration", &CameraController::_sandWormFocusDuration);
}

SF_REGISTER_COMPONENT(CameraController, "CameraController", engine::Component);

void CameraController::Awake() {
    _scrollSpeedOption = engine::Engine::Current().Debug().AddFloatOption(
        "Default", "Scroll Speed", 0, [this] { return _swipeSpeed; }, [this](float speed) { _swipeSpeed = speed; });
    _camera = GetComponent<engine::Camera>();
    if (_camera) _originalOrthoSize = _camera->OrthographicSize();
    // Gives a return without an earlier focus a place to glide to.
    _originalPos = GetTransform().Position();
}

void CameraController::OnEnable() {
    EventManager::OnCameraFocus.Subscribe(this, &CameraController::Focus);
    EventManager::OnCameraDeFocus.Subscribe(this, &CameraController::ReturnBackToNormal);
}

void CameraController::OnDisable() {
    EventManager::OnCameraFocus.Unsubscribe(this, &CameraController::Focus);
    EventManager::OnCameraDeFocus.Unsubscribe(this, &CameraController::ReturnBackToNormal);
}

void CameraController::OnDestroy() {
    // The option's callbacks capture a raw this, so they must be removed before the component is
    // gone.
    if (_scrollSpeedOption != 0) engine::Engine::Current().Debug().Remove(_scrollSpeedOption);
    _scrollSpeedOption = 0;
}

engine::Vector2 CameraController::GetInputPosition() {
    const engine::Input& input = engine::Engine::Current().Input();
    if (input.TouchCount() > 0) return input.GetTouch(0).position;
    return input.MousePosition();
}

bool CameraController::TouchIsOverUI() const {
    const engine::EventSystem* eventSystem = engine::EventSystem::Current();
    // Without an event system there is no UI selection, so panning stays possible.
    if (eventSystem == nullptr) return false;
    const engine::GameObject* selected = eventSystem->CurrentSelectedGameObject();
    return selected != nullptr && engine::MaskContains(_uiLayerMask, selected->GetLayer());
}

void CameraController::Update() {
    const engine::Input& input = engine::Engine::Current().Input();
    const engine::Vector2 inputPos = GetInputPosition();
    if (_isFocusedOnSomething || TouchIsOverUI()) return;

    const bool hasTouch = input.TouchCount() > 0;
    const engine::TouchPhase phase = hasTouch ? input.GetTouch(0).phase : engine::TouchPhase::Ended;
    // This must come before the branches, because ProcessSwipeMovement uses the deltas stored
    // here.
    if (hasTouch) UpdateDeltaY(inputPos);

    if (input.GetMouseButtonDown(0) || (hasTouch && phase == engine::TouchPhase::Began)) {
        previousX = inputPos.x;
        _previousY = inputPos.y;
        const engine::Vector3& local = GetTransform().LocalPosition();
        cameraX = local.x;
        _cameraZ = local.z;
    } else if (input.GetMouseButton(0) || (hasTouch && phase == engine::TouchPhase::Moved)) {
        ProcessSwipeMovement(inputPos);
    }

    // A held mouse button also reaches ProcessSwipeMovement. Zeroing the deltas when there is no
    // touch keeps it from repeating the last swipe frame after frame.
    if (input.GetMouseButtonUp(0) || !hasTouch) {
        previousX = -1.0f;
        _previousY = -1.0f;
        deltaX = 0.0f;
        _deltaY = 0.0f;
    }
}

void CameraController::UpdateDeltaY(const engine::Vector2& inputPos) {
    // The first sample of a touch has nothing to compare with, so it gives 0. When the finger goes
    // from 100 to 130 pixels deltaX is 30, and 130 becomes the starting point for the next frame.
    deltaX = previousX == -1.0f ? 0.0f : inputPos.x - previousX;
    _deltaY = _previousY == -1.0f ? 0.0f : inputPos.y - _previousY;
    previousX = inputPos.x;
    _previousY = inputPos.y;
}

void CameraController::ProcessSwipeMovement(const engine::Vector2& /*inputPos*/) {
    engine::Transform& transform = GetTransform();
    const engine::Vector3 local = transform.LocalPosition();
    const float frameTime = engine::Time::DeltaTime();

    // A delta of 30 pixels at speed 2 and a frame time of 0.02 s takes 1.2 from x: 5 becomes 3.8,
    // while -9.5 would become -10.7 and is held at a minX of -10.
    const float x = local.x - deltaX * _swipeSpeed * frameTime;
    cameraX = x < minX ? minX : (x > maxX ? maxX : x);
    const float y = local.y - _deltaY * _swipeSpeed * frameTime;
    _cameraZ = y < _minY ? _minY : (y > _maxY ? _maxY : y);

    transform.SetLocalPosition({cameraX, _cameraZ, local.z});
}

void CameraController::StopZoom() {
    if (_camera) engine::Engine::Current().Tweens().KillTarget(_camera.Get());
}

void CameraController::ZoomTo(float size, float duration) {
    if (_camera) engine::TweenOrthographicSize(*_camera, size, duration);
}

void CameraController::GlideTo(const engine::Vector3& worldPosition, float duration) {
    // An older glide that outlasts this one would otherwise pull the camera back after it ends.
    engine::Engine::Current().Tweens().Kill(_glide);
    _glide = engine::TweenPosition(GetTransform(), worldPosition, duration);
}

void CameraController::Focus(engine::Transform* focusItem) {
    // A second focus would otherwise replace the remembered view with a spot at or near the first
    // marker, and the return would end there.
    if (_isFocusedOnSomething) return;
    engine::Transform& transform = GetTransform();
    _originalPos = transform.Position();
    _isFocusedOnSomething = true;
    // With no marker the camera still zooms and counts as focused, so panning stays off until the
    // flag is cleared.
    if (focusItem != nullptr) GlideTo(focusItem->Position(), _transformDuration);
    // A zoom still running would compete with the new one for the camera's size.
    StopZoom();
    ZoomTo(_orthographicSize, _orthosizeDuration);
}

void CameraController::ReturnBackToNormal() {
    StopZoom();
    ZoomTo(_originalOrthoSize, _orthoOriginalDuration);
    GlideTo(_originalPos, _transformOriginalDuration);
    _isFocusedOnSomething = false;
}

void CameraController::OnBoardingReturnBackToNormal() {
    // No new zoom follows, so the size stays wherever the stopped zoom had brought it.
    StopZoom();
    GlideTo(_originalPos, OnBoardingReturnSeconds);
    _isFocusedOnSomething = false;
}

engine::Routine CameraController::FocusSandWorm(engine::Ref<engine::Transform> focusTransform, float duration) {
    // The routine runs on its caller's behalf, so this controller may go while it waits.
    const engine::Ref<CameraController> self = this;
    StopZoom();
    co_await engine::WaitForSeconds(SandWormWaitSeconds);
    if (!self) co_return;
    ZoomTo(_originalOrthoSize, _sandWormFocusDuration);
    // The target may have gone during the wait; the zoom starts even without it.
    if (focusTransform) GlideTo(focusTransform->Position(), duration);
    co_await engine::NextFrame();
}
