#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {

class Canvas;
class RectTransform;

// Base of the drawn UI elements (Image, Text): a colour, and whether presses can land on it.
//
// The renderer draws DrawColor(): the authored colour times the tint that a Selectable sets for
// its pressed and disabled looks, so tweens of the colour and the tint never fight.
class Graphic : public Component {
public:
    static void Reflect(TypeBuilder<Graphic>& type);

    [[nodiscard]] const engine::Color& Color() const { return _color; }
    void SetColor(const engine::Color& color) { _color = color; }
    // Only the alpha, for fades.
    [[nodiscard]] float Alpha() const { return _color.a; }
    void SetAlpha(float alpha) { _color.a = alpha; }

    // Whether the UI hit test sees this graphic.
    [[nodiscard]] bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool on) { _raycastTarget = on; }

    [[nodiscard]] const engine::Color& Tint() const { return _tint; }
    void SetTint(const engine::Color& tint) { _tint = tint; }
    // Colour times tint, channel by channel; while greyed, that colour's grey (its luminance
    // pressed into a flat middle band), alpha kept.
    [[nodiscard]] engine::Color DrawColor() const;

    // The washed-out look of a control that cannot be used (Selectable's grey-out).
    [[nodiscard]] bool Greyed() const { return _greyed; }
    void SetGreyed(bool on) { _greyed = on; }

    // The object's RectTransform, or null when the object has a plain Transform.
    [[nodiscard]] RectTransform* GetRectTransform() const;
    // The nearest canvas on this object or an ancestor, or null.
    [[nodiscard]] Canvas* GetCanvas() const;

protected:
    Graphic() = default;
    // Brings the object's rectangle in step, so that a freshly made element is placed at once.
    void OnEnable() override;

private:
    engine::Color _color = engine::Color::White();
    engine::Color _tint = engine::Color::White();
    bool _raycastTarget = true;
    bool _greyed = false;
};

}  // namespace engine
