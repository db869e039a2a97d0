/*
 * Turns one press into an action that fires, pauses and then repeats while the press lasts.
 * OnSelect starts the repeating routine and lowers the content; Release, reached from the pointer
 * coming up or from the routine itself, undoes both. The two heights are fixed in Awake, so
 * toggling twice the same way does not move the content further.
 */
#include "Game/UI/ButtonEventController.h"

#include <utility>

#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"

namespace Game::UI {

void ButtonEventController::Reflect(engine::TypeBuilder<ButtonEventController>& type) {
    type.Field("_content", &ButtonEventController::_content)
        .Field("_button", &ButtonEventController::_button)
        .Field("_onPointerDown", &ButtonEventController::_onPointerDown);
}

SF_REGISTER_COMPONENT(ButtonEventController, "Game.UI.ButtonEventController", engine::Component);

void ButtonEventController::Awake() {
    if (_content) _defaultY = _content->LocalPosition().y;
    // Content authored at y 40 is pressed at y 25.
    _pressedY = _defaultY - _offsetY;
}

void ButtonEventController::OnSelect(engine::BaseEventData& eventData) {
    std::optional<engine::PointerEventData> pointer;
    // The routine can outlive the event, so it gets a copy; a selection that came from no pointer
    // passes an empty optional.
    if (auto* p = dynamic_cast<engine::PointerEventData*>(&eventData)) pointer = *p;
    StartRoutine(OnPointerDownCoroutine(std::move(pointer)));
    TogglePressedVisual(true);
}

void ButtonEventController::OnPointerUp(engine::PointerEventData& /*eventData*/) { Release(); }

void ButtonEventController::Release() {
    if (engine::EventSystem* eventSystem = engine::EventSystem::Current()) eventSystem->SetSelectedGameObject(nullptr);
    StopAllRoutines();
    TogglePressedVisual(false);
}

void ButtonEventController::SetOnPointerDown(std::function<void()> action) {
    _onPointerDown.RemoveAllListeners();
    _onPointerDown.AddListener(std::move(action));
}

void ButtonEventController::TogglePressedVisual(bool isPressed) {
    if (_content) {
        engine::Vector3 position = _content->LocalPosition();
        position.y = isPressed ? _pressedY : _defaultY;
        _content->SetLocalPosition(position);
    }
    if (pressToggled) pressToggled(isPressed);
}

engine::Routine ButtonEventController::OnPointerDownCoroutine(std::optional<engine::PointerEventData> /*eventData*/) {
    _onPointerDown.Invoke();
    co_await engine::WaitForSeconds(RepeatDelaySeconds);
    for (;;) {
        // Tested before each repeat but not before the first call, so an action that turns the
        // button off ends the hold on the next pass.
        if (!_button || !_button->Interactable()) {
            Release();
            co_return;
        }
        _onPointerDown.Invoke();
        co_await engine::WaitForFixedUpdate();
    }
}

}  // namespace Game::UI
