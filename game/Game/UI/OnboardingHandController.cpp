/*
 * Places a pointing hand on a UI or world target and flips it when it would leave the screen.
 * Request events store the target and show the hand, and dispose events hide it; LateUpdate then
 * follows the target every frame while the hand is shown. FitOnScreen runs after the placement
 * because it mirrors about the new position. A looping bob runs on a separate transform, and its
 * rest position is remembered so that measuring can ignore it.
 */
#include "Game/UI/OnboardingHandController.h"

#include <algorithm>
#include <cmath>
#include <optional>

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
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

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
    // Fetched once here; without a camera, world targets are not followed, while UI targets still
    // are.
    if (const Locator* locator = Locator::Instance()) _camera = locator->Camera;
    if (_bobbing && _bobDistance != 0.0f && _bobSeconds > 0.0f) {
        const engine::Vector3 rest = _bobbing->LocalPosition();
        // The rest is taken before the tween starts moving the transform; FitOnScreen measures
        // from it.
        _bobRest = rest;
        // Endless and back and forth: with a distance of 20 the local y goes from rest to rest -
        // 20 and returns.
        _bob = engine::TweenLocalPosition(*_bobbing, rest - engine::Vector3(0.0f, _bobDistance, 0.0f), _bobSeconds)
                   .SetEase(engine::Ease::InOutSine)
                   .SetLoops(-1, engine::LoopType::Yoyo);
    }
}

// The requests arrive on this component while Toggle switches _hand. If _hand were this object or
// one of its parents, hiding it would disable the component and end the subscriptions.
void OnboardingHandController::OnEnable() {
    EventManager::OnOnboardingHandRequest.Subscribe(this, &OnboardingHandController::HandleOnboardingHandRequest);
    EventManager::OnOnboardingHandDisposeRequest.Subscribe(this, &OnboardingHandController::HandleOnboardingHandDisposeRequest);
}

void OnboardingHandController::OnDisable() {
    EventManager::OnOnboardingHandRequest.Unsubscribe(this, &OnboardingHandController::HandleOnboardingHandRequest);
    EventManager::OnOnboardingHandDisposeRequest.Unsubscribe(this, &OnboardingHandController::HandleOnboardingHandDisposeRequest);
}

void OnboardingHandController::HandleOnboardingHandRequest(engine::Transform* target, bool isUITarget, engine::Vector3 offset) {
    // The target and its kind are replaced together before the hand shows, so a new request simply
    // takes over from a running one.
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
    // Without a parent canvas, offsets count as plain screen pixels.
    return canvas != nullptr ? canvas->ScaleFactor() : 1.0f;
}

void OnboardingHandController::LateUpdate() {
    // A hidden hand keeps its last target; there is nothing to place until it shows again.
    if (!_target || (_hand && !_hand->ActiveSelf())) return;
    // The offset is in canvas units: 10 units at a scale factor of 1.5 become 15 pixels.
    const engine::Vector3 offset = _offset * CanvasScale();
    if (_isUITarget) {
        // A UI target's position is used directly; a world target goes through the camera first,
        // and its depth is dropped.
        GetTransform().SetPosition(_target->Position() + offset);
    } else {
        if (!_camera) return;
        const engine::Vector3 screen = _camera->WorldToScreenPoint(_target->Position());
        GetTransform().SetPosition(engine::Vector3(screen.x + offset.x, screen.y + offset.y, 0.0f));
    }
    FitOnScreen();
}

namespace {

// How much of the span [low, high] lies outside [0, limit].
float Overflow(float low, float high, float limit) { return std::max(0.0f, -low) + std::max(0.0f, high - limit); }

// -1 when the span mirrored about `pivot` leaves less of it outside [0, limit], else 1.
float MirrorFor(float low, float high, float pivot, float limit) {
    // Take a span from 900 to 1100 with its pivot at 900 and a limit of 1080: 20 lies outside, the
    // mirrored span from 700 to 900 fits, and the result is -1. On a tie the hand stays
    // unmirrored.
    const float straight = Overflow(low, high, limit);
    if (straight <= 0.0f) return 1.0f;
    return Overflow(2.0f * pivot - high, 2.0f * pivot - low, limit) < straight ? -1.0f : 1.0f;
}

}  // namespace

void OnboardingHandController::FitOnScreen() {
    if (!_hand) return;
    engine::Transform& hand = _hand->GetTransform();
    // Measured unmirrored and at the bob's rest, so the choice does not flicker with the tap.
    hand.SetLocalScale(engine::Vector3(1.0f));
    engine::Vector3 bobNow{0.0f};
    if (_bobbing) {
        // The bob is moved to its rest just for the measurement and put back below, so the running
        // tween shows no jump.
        bobNow = _bobbing->LocalPosition();
        _bobbing->SetLocalPosition(_bobRest);
    }
    std::optional<engine::Rectangle> bounds;
    // The list is a member, so its storage is reused from frame to frame.
    _graphics.clear();
    _hand->GetComponentsInChildren(_graphics, true);
    for (const engine::Graphic* graphic : _graphics) {
        const engine::RectTransform* rect = graphic->GetGameObject().GetComponent<engine::RectTransform>();
        if (rect == nullptr) continue;
        const engine::Rectangle r = engine::Canvas::InputRect(*rect);
        if (!bounds) {
            bounds = r;
            continue;
        }
        const float left = std::min(bounds->x, r.x);
        const float bottom = std::min(bounds->y, r.y);
        bounds = engine::Rectangle{left, bottom, std::max(bounds->x + bounds->width, r.x + r.width) - left,
                                   std::max(bounds->y + bounds->height, r.y + r.height) - bottom};
    }
    if (_bobbing) _bobbing->SetLocalPosition(bobNow);
    // With nothing to measure, the hand keeps the unmirrored scale set at the top.
    if (!bounds) {
        _mirror = engine::Vector2(1.0f);
        return;
    }
    // The tap reaches below the rest by the bob's distance.
    const float bob = std::abs(_bobDistance) * CanvasScale();
    const float bottom = bounds->y - bob;
    const float top = bounds->y + bounds->height;
    const engine::Vector2 screen = engine::Canvas::ScreenSize();
    const engine::Vector3 tip = GetTransform().Position();
    // The axes are decided separately, so a hand in a corner can flip in both. The vertical span
    // includes the bob, which keeps the lowest point of the tap in the decision.
    _mirror = engine::Vector2(MirrorFor(bounds->x, bounds->x + bounds->width, tip.x, screen.x), MirrorFor(bottom, top, tip.y, screen.y));
    hand.SetLocalScale(engine::Vector3(_mirror.x, _mirror.y, 1.0f));
}

SF_REGISTER_COMPONENT(OnboardingHandController, "Game.UI.OnboardingHandController", engine::Component);

}  // namespace Game::UI
