#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Base of the UI controls a press can select (Button). Tracks the pressed state between the
// primary pointer going down on the control and coming up, and tints the target graphic:
// disabled colour while not interactable, else pressed colour while pressed, else normal.
// The tint multiplies the graphic's own colour (Graphic::DrawColor).
//
// With _greyWhenDisabled, a control that is not interactable also greys out every graphic of its
// object and its children (fill, label, icons: Graphic::SetGreyed), so it reads as unusable at a
// glance rather than merely darker; graphics added below it later follow on the next change.
//
// The event system selects a control on a press only while it is interactable.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    static void Reflect(TypeBuilder<Selectable>& type);

    [[nodiscard]] bool Interactable() const { return _interactable; }
    void SetInteractable(bool on);
    // Interactable, and active and enabled.
    [[nodiscard]] bool IsInteractable() const { return _interactable && IsActiveAndEnabled(); }
    [[nodiscard]] bool IsPressed() const { return _pressed; }
    [[nodiscard]] bool GreyWhenDisabled() const { return _greyWhenDisabled; }
    void SetGreyWhenDisabled(bool on);

    // The tinted graphic; when not authored, the Graphic on the same object.
    [[nodiscard]] Graphic* TargetGraphic() const { return _targetGraphic.Get(); }
    void SetTargetGraphic(Graphic* graphic);
    [[nodiscard]] const Color& NormalColor() const { return _normalColor; }
    [[nodiscard]] const Color& PressedColor() const { return _pressedColor; }
    [[nodiscard]] const Color& DisabledColor() const { return _disabledColor; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

protected:
    Selectable() = default;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void UpdateTint();

private:
    Ref<Graphic> _targetGraphic;
    Color _normalColor = Color::White();
    Color _pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color _disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    bool _interactable = true;
    bool _pressed = false;
    bool _greyWhenDisabled = false;
    // The grey-out last written to the subtree, so that a refresh with an unchanged state walks
    // nothing.
    bool _greyApplied = false;
    void ApplyGrey(bool on);
};

}  // namespace engine
