/*
 * Works out the colour a UI element is drawn with and finds the rectangle and canvas it belongs
 * to. DrawColor reads the stored colour, tint and grey flag afresh on each call, so the setters
 * need no update step. Enabling the element syncs its rectangle along with those of its ancestors.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
constexpr float kGreyFloor = 0.42f;
constexpr float kGreyRange = 0.4f;
}  // namespace

engine::Color Graphic::DrawColor() const {
    const engine::Color tinted{_color.r * _tint.r, _color.g * _tint.g, _color.b * _tint.b, _color.a * _tint.a};
    if (!_greyed) return tinted;
    // A narrow band keeps a greyed label apart from its greyed fill without either looking live.
    const float luminance = 0.299f * tinted.r + 0.587f * tinted.g + 0.114f * tinted.b;
    // Luminance 0 gives 0.42 and luminance 1 gives 0.82, so black and white end up close together.
    const float grey = kGreyFloor + kGreyRange * luminance;
    return {grey, grey, grey, tinted.a};
}

RectTransform* Graphic::GetRectTransform() const { return dynamic_cast<RectTransform*>(&GetTransform()); }

Canvas* Graphic::GetCanvas() const { return GetGameObject().GetComponentInParent<Canvas>(); }

void Graphic::OnEnable() {
    if (RectTransform* rect = GetRectTransform()) rect->ForceUpdateChain();
}

void Graphic::Reflect(TypeBuilder<Graphic>& type) {
    type.Field("_color", &Graphic::_color).Field("_raycastTarget", &Graphic::_raycastTarget);
}

SF_REGISTER_COMPONENT(Graphic, "Graphic", Component);

}  // namespace engine
