/*
 * Turns a routed click into the button's own event, and drops the click while the button is not
 * interactable.
 */
#include "engine/ui/Button.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/TypeBuilder.h"

namespace engine {

void Button::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    _onClick.Invoke();
}

void Button::Reflect(TypeBuilder<Button>& type) { type.Field("_onClick", &Button::_onClick); }

SF_REGISTER_COMPONENT(Button, "Button", Selectable);

}  // namespace engine
