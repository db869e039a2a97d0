#include "Game/UI/IncomeTextController.h"

#include "Utilities/Extensions.h"
#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/time/TransformTweens.h"
#include "engine/time/TweenSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

void IncomeTextController::Reflect(engine::TypeBuilder<IncomeTextController>& type) {
    type.Field("_text", &IncomeTextController::_text)
        .Field("_coin", &IncomeTextController::_coin)
        .Field("_customDurationBool", &IncomeTextController::_customDurationBool)
        .Field("_duration", &IncomeTextController::_duration)
        .Field("_moveAmount", &IncomeTextController::_moveAmount);
}

void IncomeTextController::OnEnable() {
    ResetCache();
    AnimateText();
}

void IncomeTextController::Set(int amount, engine::Sprite* icon) {
    if (_coin && icon != nullptr) _coin->SetSprite(icon);
    if (!_text) {
        return;
    }
    _text->SetText("+" + Velt::Game::Extensions::KiloFormat(amount));
}

void IncomeTextController::ResetCache() {
    engine::TweenSystem& tweens = engine::Engine::Current().Tweens();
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
    engine::TweenPositionY(GetTransform(), _moveAmount, rise)
        .SetRelative()
        .SetEase(engine::Ease::OutSine)
        .OnComplete([object = engine::Ref<engine::GameObject>(&GetGameObject())] {
            if (object) {
                object->SetActive(false);
            }
        });
}

SF_REGISTER_COMPONENT(IncomeTextController, "IncomeTextController", engine::Component);
