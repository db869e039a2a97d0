/*
 * Runs a floating income text from activation to deactivation and merges close deliveries into
 * one. OnEnable lists the object in ShownTexts, clears leftovers of its last use and starts the
 * animation; Set then either fills this text or passes its amount to a listed one and deactivates
 * this object. LateUpdate shifts the result back into view after the frame's moves. The object
 * must stand at its spawn point before Set is called, since Set reads the position for merging.
 */
#include "Game/UI/IncomeTextController.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "Utilities/Extensions.h"
#include "Utilities/Saturation.h"
#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/time/GameClock.h"
#include "engine/render/WorldUi.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

void IncomeTextController::Reflect(engine::TypeBuilder<IncomeTextController>& type) {
    type.Field("_text", &IncomeTextController::_text)
        .Field("_coin", &IncomeTextController::_coin)
        .Field("_customDurationBool", &IncomeTextController::_customDurationBool)
        .Field("_duration", &IncomeTextController::_duration)
        .Field("_moveAmount", &IncomeTextController::_moveAmount)
        .Field("_clearOfTop", &IncomeTextController::_clearOfTop);
}

namespace {
// The texts shown now, in the order they were shown.
std::vector<engine::Ref<IncomeTextController>>& ShownTexts() {
    // The reserved room lets up to 32 texts be listed at once without the vector growing during
    // play.
    static std::vector<engine::Ref<IncomeTextController>> shown = [] {
        std::vector<engine::Ref<IncomeTextController>> v;
        v.reserve(32);
        return v;
    }();
    return shown;
}
}  // namespace

void IncomeTextController::OnEnable() {
    ShownTexts().emplace_back(this);
    // Marks the text as not yet set, so MergeTarget passes over it until Set gives it an amount
    // and a spawn point.
    _setAt = -1.0;
    // Must precede AnimateText: the other way round it would complete the tweens just started.
    ResetCache();
    AnimateText();
}

void IncomeTextController::OnDisable() {
    auto& shown = ShownTexts();
    // Also drops references whose object is gone; the order of the remaining texts is kept.
    shown.erase(std::remove_if(shown.begin(), shown.end(), [this](const auto& ref) { return !ref || ref.Get() == this; }), shown.end());
}

// Returns the first match in the order of showing. Height is ignored: an offset of 2 in x and 1 in
// z gives 5, within 2.5 squared = 6.25, whereas 2 and 2 give 8 and no merge. The stored spawn
// point is compared because the text itself has already risen.
IncomeTextController* IncomeTextController::MergeTarget(const engine::Vector3& point, const engine::Sprite* icon) const {
    const double now = engine::Engine::Current().Clock().Time();
    for (const auto& ref : ShownTexts()) {
        IncomeTextController* other = ref.Get();
        if (other == nullptr || other == this || other->_setAt < 0.0 || other->_icon != icon) continue;
        if (now - other->_setAt >= kMergeSeconds) continue;
        const engine::Vector3 d = other->_spawnPoint - point;
        if (d.x * d.x + d.z * d.z <= kMergeDistance * kMergeDistance) return other;
    }
    return nullptr;
}

void IncomeTextController::LateUpdate() { KeepOnScreen(); }

void IncomeTextController::Set(int amount, engine::Sprite* icon) {
    const engine::Vector3 point = GetTransform().Position();
    // An inactive object neither merges nor becomes a merge target; its amount and icon are still
    // stored.
    if (IsActiveAndEnabled()) {
        if (IncomeTextController* other = MergeTarget(point, icon)) {
            other->_amount = Velt::Game::Saturation::Add(other->_amount, amount);
            if (other->_text) other->_text->SetText("+" + Velt::Game::Extensions::KiloFormat(other->_amount));
            other->_spawnPoint = point;
            other->_setAt = engine::Engine::Current().Clock().Time();
            // Completing the old rise puts the transform at that rise's end, so the position is
            // set after it and the new relative rise starts from the delivery point. No callbacks
            // run, which keeps the other text active.
            other->ResetCache();
            other->GetTransform().SetPosition(point);
            other->AnimateText();
            // Deactivating runs OnDisable, which takes this object out of the list.
            GetGameObject().SetActive(false);
            return;
        }
        _spawnPoint = point;
        _setAt = engine::Engine::Current().Clock().Time();
    }
    _amount = amount;
    _icon = icon;
    if (_coin && icon != nullptr) _coin->SetSprite(icon);
    if (!_text) {
        return;
    }
    _text->SetText("+" + Velt::Game::Extensions::KiloFormat(amount));
}

void IncomeTextController::ResetCache() {
    engine::TweenSystem& tweens = engine::Engine::Current().Tweens();
    // Completing jumps each tween to its end value. For the fades that is alpha 0, so ResetAlpha
    // has to follow.
    tweens.CompleteTarget(&GetTransform(), false);
    if (_text) {
        tweens.CompleteTarget(_text.Get(), false);
    }
    if (_coin) {
        tweens.CompleteTarget(_coin.Get(), false);
    }
    ResetAlpha();
}

void IncomeTextController::ResetAlpha() {
    if (_text) {
        _text->SetAlpha(1.0f);
    }
    if (_coin) {
        _coin->SetAlpha(1.0f);
    }
}

void IncomeTextController::AnimateText() {
    if (_coin) {
        engine::TweenAlpha(*_coin, 0.0f, kFadeSeconds).SetEase(engine::Ease::InSine).SetDelay(kFadeDelaySeconds);
    }
    if (_text) {
        engine::TweenAlpha(*_text, 0.0f, kFadeSeconds).SetEase(engine::Ease::InSine).SetDelay(kFadeDelaySeconds);
    }
    const float rise = _customDurationBool ? _duration : kStandardRiseSeconds;
    // Relative: _moveAmount is added to the starting height, not used as a world height.
    engine::TweenPositionY(GetTransform(), _moveAmount, rise)
        .SetRelative()
        .SetEase(engine::Ease::OutSine)
        // The tween calls back only while its target, this object's transform, is alive: a raw
        // pointer is safe and keeps the callback small enough to be stored without allocating.
        .OnComplete([object = &GetGameObject()] { object->SetActive(false); });
}

namespace {

// How far a span [low, high] must move to lie inside [start, limit]; a span longer than that
// keeps its low end at start.
float ShiftInto(float low, float high, float start, float limit) {
    // With a range of 0 to 1080, a span from -20 to 60 moves by 20, and one from 1050 to 1100 by
    // -20. The start is tested first, so it wins when the span cannot fit.
    if (low < start || high - low > limit - start) return start - low;
    if (high > limit) return limit - high;
    return 0.0f;
}

}  // namespace

void IncomeTextController::KeepOnScreen() {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    std::optional<engine::Rectangle> bounds;
    for (const engine::Graphic* graphic : {static_cast<engine::Graphic*>(_text.Get()), static_cast<engine::Graphic*>(_coin.Get())}) {
        // A missing or inactive graphic does not widen the bounds; an inactive coin therefore
        // cannot push the text aside.
        if (!graphic || !graphic->IsActiveAndEnabled()) continue;
        const std::optional<engine::Rectangle> r = engine::WorldGraphicScreenRect(*graphic, *camera);
        if (!r) continue;
        if (!bounds) {
            bounds = r;
            continue;
        }
        const float left = std::min(bounds->x, r->x);
        const float top = std::min(bounds->y, r->y);
        bounds = engine::Rectangle{left, top, std::max(bounds->x + bounds->width, r->x + r->width) - left,
                                   std::max(bounds->y + bounds->height, r->y + r->height) - top};
    }
    if (!bounds) return;
    const float width = static_cast<float>(camera->PixelWidth());
    const float height = static_cast<float>(camera->PixelHeight());
    // Scales the reference pixels to the real screen: 360 at a scale of 0.5 is 180 pixels. The
    // clamp keeps the band within the screen height.
    const float band = std::clamp(_clearOfTop * engine::ReferenceScale(width, height), 0.0f, height);
    const float dx = ShiftInto(bounds->x, bounds->x + bounds->width, 0.0f, width);
    // Drawing y grows downwards, the camera's screen y upwards.
    const float dy = -ShiftInto(bounds->y, bounds->y + bounds->height, band, height);
    // The exact comparison works because ShiftInto returns a plain zero for a span that fits.
    if (dx == 0.0f && dy == 0.0f) return;

    engine::Transform& transform = GetTransform();
    const engine::Vector3 here = camera->WorldToScreenPoint(transform.Position());
    // Both points share the same screen depth, so their difference is the world movement that
    // matches the pixel shift.
    engine::Vector3 move = camera->ScreenToWorldPoint(here + engine::Vector3(dx, dy, 0.0f)) - camera->ScreenToWorldPoint(here);
    // A slide along the view direction does not show on an orthographic screen: it takes out
    // the vertical part, so the rise keeps its own height.
    const engine::Vector3 forward = camera->GetTransform().Forward();
    // With move.y 0.6 and forward.y -0.8, the factor is -0.75 and the subtraction leaves y at 0.
    // For a nearly level view the division would blow up, so the move is then left as it is.
    if (std::abs(forward.y) > 1e-3f) move -= forward * (move.y / forward.y);
    transform.SetPosition(transform.Position() + move);
}

SF_REGISTER_COMPONENT(IncomeTextController, "IncomeTextController", engine::Component);
