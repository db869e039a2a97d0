#include "Game/UI/OnboardingHandController.h"

#include "Game/Managers/EventManager.h"
#include "Locator.h"
#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"

using ::Game::Managers::EventManager;

namespace Game::UI {

void OnboardingHandController::Reflect(engine::TypeBuilder<OnboardingHandController>& type) {
    type.Field("_hand", &OnboardingHandController::_hand)
        .Field("_target", &OnboardingHandController::_target)
        .Field("_isUITarget", &OnboardingHandController::_isUITarget)
        .Field("_offset", &OnboardingHandController::_offset)
        .Field("_bobbing", &OnboardingHandController::_bobbing)
        .Field("_bobDistance", &OnboardingHandController::_bobDistance)
        .Field("_bobSeconds", &OnboardingHandController::_bobSeconds);
}

void OnboardingHandController::Awake() {
    Toggle(false);
    if (const Locator* locator = Locator::Instance()) _camera = locator->Camera;
    if (_bobbing && _bobDistance != 0.0f && _bobSeconds > 0.0f) {
        const engine::Vector3 rest = _bobbing->LocalPosition();
        _bob = engine::TweenLocalPosition(*_bobbing, rest - engine::Vector3(0.0f, _bobDistance, 0.0f), _bobSeconds)
                   .SetEase(engine::Ease::InOutSine)
                   .SetLoops(-1, engine::LoopType::Yoyo);
    }
}

void OnboardingHandController::OnEnable() {
    EventManager::OnOnboardingHandRequest.Subscribe(this, &OnboardingHandController::HandleOnboardingHandRequest);
    EventManager::OnOnboardingHandDisposeRequest.Subscribe(this, &OnboardingHandController::HandleOnboardingHandDisposeRequest);
}

void OnboardingHandController::OnDisable() {
    EventManager::OnOnboardingHandRequest.Unsubscribe(this, &OnboardingHandController::HandleOnboardingHandRequest);
    EventManager::OnOnboardingHandDisposeRequest.Unsubscribe(this, &OnboardingHandController::HandleOnboardingHandDisposeRequest);
}

void OnboardingHandController::HandleOnboardingHandRequest(engine::Transform* target, bool isUITarget, engine::Vector3 offset) {
    _target = target;
    _isUITarget = isUITarget;
    _offset = offset;
    Toggle(true);
}

void OnboardingHandController::HandleOnboardingHandDisposeRequest() { Toggle(false); }

void OnboardingHandController::Toggle(bool on) {
    if (_hand) _hand->SetActive(on);
}

bool OnboardingHandController::IsShown() const { return _hand && _hand->ActiveSelf(); }

float OnboardingHandController::CanvasScale() const {
    const engine::Canvas* canvas = GetGameObject().GetComponentInParent<engine::Canvas>();
    return canvas != nullptr ? canvas->ScaleFactor() : 1.0f;
}

void OnboardingHandController::LateUpdate() {
    if (!_target) return;
    const engine::Vector3 offset = _offset * CanvasScale();
    if (_isUITarget) {
        GetTransform().SetPosition(_target->Position() + offset);
        return;
    }
    if (!_camera) return;
    const engine::Vector3 screen = _camera->WorldToScreenPoint(_target->Position());
    GetTransform().SetPosition(engine::Vector3(screen.x + offset.x, screen.y + offset.y, 0.0f));
}

SF_REGISTER_COMPONENT(OnboardingHandController, "Game.UI.OnboardingHandController", engine::Component);

}  // namespace Game::UI
