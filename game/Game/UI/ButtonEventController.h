#pragma once

#include <functional>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class Button;
class Transform;
}  // namespace engine

namespace Game::UI {

// The companion of an on-screen button: a pressed look (the content moves 15 units down while
// pressed) and hold-to-repeat. The press itself (the UI select event) runs `_onPointerDown`
// once at once, again after 0.3 s of game time, then once per fixed step until the pointer
// comes up or `_button` stops being interactable; in the latter case the button lets go by
// itself (selection cleared, released look) even though the finger is still down. The
// button's own click listeners are separate and untouched.
class ButtonEventController : public engine::Component, public engine::ISelectHandler, public engine::IPointerUpHandler {
public:
    static constexpr float RepeatDelaySeconds = 0.3f;

    static void Reflect(engine::TypeBuilder<ButtonEventController>& type);

    void OnSelect(engine::BaseEventData& eventData) override;
    // Clears the UI selection (so the next press selects anew), stops the hold, releases the look.
    void OnPointerUp(engine::PointerEventData& eventData) override;
    // Replaces every run-time listener of the repeated action with `action`.
    void SetOnPointerDown(std::function<void()> action);
    // Content at its pressed or default local y (x and z unchanged), then tells pressToggled.
    void TogglePressedVisual(bool isPressed);

protected:
    void Awake() override;

    engine::Ref<engine::Button> _button;
    // Told the new pressed state each time the look changes; optional.
    std::function<void(bool)> pressToggled;

private:
    // The hold; `eventData` is the press when it came from a pointer.
    engine::Routine OnPointerDownCoroutine(std::optional<engine::PointerEventData> eventData);
    void Release();

    // How far the content moves down while pressed.
    static constexpr float _offsetY = 15.0f;

    engine::Ref<engine::Transform> _content;
    float _defaultY = 0.0f;
    float _pressedY = 0.0f;
    engine::Event _onPointerDown;
};

}  // namespace Game::UI
