/*
 * Keeps the tint and grey state of a control's graphics in step with its interactable and pressed
 * flags. The setters and pointer handlers change a flag or the target and then call UpdateTint,
 * which derives the look from the current flags. The tint goes to the target graphic alone, the
 * grey to the whole subtree as well.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"

namespace engine {

void Selectable::Awake() {
    if (!_targetGraphic) _targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { UpdateTint(); }

void Selectable::OnDisable() {
    // A press does not outlast disabling, so the control comes back in its normal or disabled
    // colour.
    _pressed = false;
    if (Graphic* g = _targetGraphic.Get()) g->SetTint(Color::White());
}

namespace {

void GreyTree(GameObject& object, bool on) {
    for (const auto& component : object.Components()) {
        if (auto* graphic = dynamic_cast<Graphic*>(component.get())) graphic->SetGreyed(on);
    }
    const Transform& transform = object.GetTransform();
    // Inactive children are included, so one shown later already carries the grey state.
    for (int i = 0; i < transform.ChildCount(); ++i) GreyTree(transform.GetChild(i)->GetGameObject(), on);
}

}  // namespace

void Selectable::ApplyGrey(bool on) {
    if (on == _greyApplied) return;
    _greyApplied = on;
    GreyTree(GetGameObject(), on);
    // The target may be authored outside the control's own tree.
    if (Graphic* g = _targetGraphic.Get()) g->SetGreyed(on);
}

void Selectable::SetInteractable(bool on) {
    _interactable = on;
    UpdateTint();
}

void Selectable::SetGreyWhenDisabled(bool on) {
    _greyWhenDisabled = on;
    UpdateTint();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    // The old graphic would otherwise keep its last tint, as this control stops writing to it.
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
    // Comes before the early return, so that the grey follows the flags even without a target or
    // while the control is disabled.
    ApplyGrey(_greyWhenDisabled && !_interactable);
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
        .Field("_greyWhenDisabled", &Selectable::_greyWhenDisabled)
        .Method("SetInteractable", &Selectable::SetInteractable);
}

SF_REGISTER_COMPONENT(Selectable, "Selectable", Component);

}  // namespace engine
