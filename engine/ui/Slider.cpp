/*
 * Holds a number within a range and shows it as the extent of a fill rectangle. Set limits,
 * stores, draws and announces a new value, in that order, so listeners see a slider that is
 * already up to date. OnEnable limits the stored value without raising the event.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Slider::ValueChangedEvent::Invoke(float value) const {
    const auto listeners = _listeners;  // listeners may add or remove listeners
    for (const auto& l : listeners) {
        if (l) l(value);
    }
}

float Slider::ClampValue(float v) const {
    if (v < _minValue) {
        v = _minValue;
    } else if (v > _maxValue) {
        v = _maxValue;
    }
    // Ties go to the even number.
    return _wholeNumbers ? std::nearbyint(v) : v;
}

void Slider::Set(float v, bool notify) {
    const float clamped = ClampValue(v);
    // An unchanged value raises no event, which also stops a listener that sets the same value
    // again from looping.
    if (clamped == _value) return;
    _value = clamped;
    UpdateVisuals();
    if (notify) _onValueChanged.Invoke(_value);
}

float Slider::NormalizedValue() const {
    if (std::fabs(_maxValue - _minValue) < 1e-6f) return 0.0f;
    const float t = (_value - _minValue) / (_maxValue - _minValue);
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

void Slider::SetNormalizedValue(float t) { SetValue(_minValue + (_maxValue - _minValue) * t); }

void Slider::SetMinValue(float v) {
    _minValue = v;
    Set(_value, true);
    // Set returns early when the value still fits, yet the fraction may have moved: 6 in 0..10 is
    // 0.6, but in 2..10 it is 0.5.
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    _maxValue = v;
    Set(_value, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
    _wholeNumbers = on;
    Set(_value, true);
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* rect) {
    _fillRect = rect;
    UpdateVisuals();
}

void Slider::OnEnable() {
    _value = ClampValue(_value);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    RectTransform* fill = _fillRect.Get();
    if (!fill) return;
    Image* image = fill->GetComponent<Image>();
    if (image && image->ImageType() == ImageType::Filled) {
        // The image cuts its own width here, so the rectangle spans the whole parent; narrowing it
        // too would apply the fraction twice.
        image->SetFillAmount(NormalizedValue());
        fill->SetAnchorMin({0.0f, 0.0f});
        fill->SetAnchorMax({1.0f, 1.0f});
    } else {
        fill->SetAnchorMin({0.0f, 0.0f});
        // A value of 25 in 0..100 puts the right anchor at a quarter of the parent's width.
        fill->SetAnchorMax({NormalizedValue(), 1.0f});
    }
}

void Slider::Reflect(TypeBuilder<Slider>& type) {
    type.Field("_minValue", &Slider::_minValue)
        .Field("_maxValue", &Slider::_maxValue)
        .Field("_value", &Slider::_value)
        .Field("_wholeNumbers", &Slider::_wholeNumbers)
        .Field("_fillRect", &Slider::_fillRect)
        .Method("SetValue", &Slider::SetValue);
}

SF_REGISTER_COMPONENT(Slider, "Slider", Component);

}  // namespace engine
