/*
 * Opens and closes a panel through the scale of its own transform. _isOn flips as soon as a change
 * is asked for, not when the animation ends, so whoever reads IsOn, such as PlotSign::StateFace,
 * reacts from the first moment.
 */
#include "Game/UI/Popup.h"

#include <utility>

#include "Game/Managers/EventManager.h"
#include "engine/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/RectTransform.h"

namespace Game::UI {

void Popup::Reflect(engine::TypeBuilder<Popup>& type) { type.Field("_content", &Popup::_content); }

SF_REGISTER_COMPONENT(Popup, "Game.UI.Popup", engine::Component);

// Relies on _isOn starting as true; otherwise Toggle would return early and leave the authored
// scale.
void Popup::Awake() { Toggle(false, true, nullptr); }

void Popup::Toggle(bool on, bool instant, std::function<void()> onComplete) {
    if (on == _isOn) return;
    // Set before the event, so a listener that reads IsOn sees the new state.
    _isOn = on;
    ::Game::Managers::EventManager::InvokeOnPopupToggled(this, on);

    engine::Transform& transform = GetTransform();
    // Without this, an opening and a closing tween could drive the same scale at once.
    engine::Engine::Current().Tweens().CompleteTarget(&transform, false);
    const engine::Vector3 scale = on ? engine::Vector3(1.0f) : engine::Vector3(0.0f);
    if (instant) {
        transform.SetLocalScale(scale);
        if (onComplete) onComplete();
        return;
    }
    engine::Tween tween = engine::TweenLocalScale(transform, scale, ToggleSeconds)
                              .SetEase(on ? engine::Ease::OutBack : engine::Ease::InBack)
                              .SetUnscaled();
    if (onComplete) tween.OnComplete(std::move(onComplete));
}

void Popup::SetPosition(engine::Transform* target, float offsetX) {
    _target = target;
    if (!_content) return;
    const engine::Vector2 anchored = _content->AnchoredPosition();
    _content->SetAnchoredPosition({offsetX, anchored.y});
}

}  // namespace Game::UI
