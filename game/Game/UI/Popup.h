#pragma once

#include <functional>

#include "Game/UI/IToggleableUI.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

namespace Game::UI {

// The base of every building panel: opens by scaling its own object up from nothing and
// closes by scaling it down, announcing every change on EventManager::OnPopupToggled.
//
// A popup starts counted as open and closes itself, instantly, when it is created (Awake), so
// every popup starts closed and invisible and its creation announces a close: creating a
// panel while another one is open closes the open one. Derived panels that extend Awake call
// Popup::Awake first.
class Popup : public engine::Component, public IToggleableUI {
public:
    // Length of the open and close animations, on the unscaled clock.
    static constexpr float ToggleSeconds = 0.15f;

    static void Reflect(engine::TypeBuilder<Popup>& type);

    // Opens (`on`) or closes the popup. A call asking for the state the popup is already in
    // does nothing (no event, no animation, `onComplete` not run). Otherwise: the new state is
    // announced first (listeners run before any scaling); a running open or close animation of
    // this object jumps to its end without its completion action; then the object's own scale
    // goes to 1 (open) or 0 (closed), at once with `instant`, else over ToggleSeconds eased
    // back-out when opening and back-in when closing, on the unscaled clock so it also plays
    // while the game is frozen. `onComplete` runs once the change has finished.
    void Toggle(bool on, bool instant, std::function<void()> onComplete) override;

    // Stores `target` and, when there is a content rectangle, moves it to anchored x `offsetX`
    // keeping its y.
    void SetPosition(engine::Transform* target, float offsetX);

    // Whether the popup counts as open.
    [[nodiscard]] bool IsOn() const { return _isOn; }

protected:
    // The creation hook: closes the popup at once.
    void Awake() override;

    engine::Ref<engine::RectTransform> _content;

private:
    bool _isOn = true;
    engine::Ref<engine::Transform> _target;
};

}  // namespace Game::UI
