#include "engine/ui/Selectable.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"

namespace engine {

void Selectable::Awake() {
    if (!_targetGraphic) _targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { UpdateTint(); }

void Selectable::OnDisable() {
    _pressed = false;
    if (Graphic* g = _targetGraphic.Get()) g->SetTint(Color::White());
}

void Selectable::SetInteractable(bool on) {
    _interactable = on;
    UpdateTint();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    if (Graphic* old = _targetGraphic.Get(); old && old != graphic) old->SetTint(Color::White());
    _targetGraphic = graphic;
    UpdateTint();
}

void Selectable::OnPointerDown(PointerEventData&) {
    _pressed = true;
    UpdateTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
    _pressed = false;
    UpdateTint();
}

void Selectable::UpdateTint() {
    Graphic* g = _targetGraphic.Get();
    if (!g || !IsActiveAndEnabled()) return;
    g->SetTint(!_interactable ? _disabledColor : _pressed ? _pressedColor : _normalColor);
}

void Selectable::Reflect(TypeBuilder<Selectable>& type) {
    type.Field("_interactable", &Selectable::_interactable)
        .Field("_targetGraphic", &Selectable::_targetGraphic)
        .Field("_normalColor", &Selectable::_normalColor)
        .Field("_pressedColor", &Selectable::_pressedColor)
        .Field("_disabledColor", &Selectable::_disabledColor)
        .Method("SetInteractable", &Selectable::SetInteractable);
}

SF_REGISTER_COMPONENT(Selectable, "Selectable", Component);

}  // namespace engine
