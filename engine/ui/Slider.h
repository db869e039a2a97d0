#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {

class RectTransform;

// A horizontal bar showing a value between a minimum and a maximum (a progress bar).
//
// The value is always clamped to [MinValue, MaxValue] (rounded when WholeNumbers is set). The
// fill rectangle stretches from the left edge of its parent to the normalized value: its
// anchors become (0, 0) and (normalized, 1); if the fill carries a Filled Image, the anchors
// cover the whole parent and the image's fill amount shows the value instead. Sliders are
// driven from code (SetValue, tweens); presses do not move them.
class Slider : public Component {
public:
    // Listeners of value changes, added at run time; each gets the new value.
    class ValueChangedEvent {
    public:
        void AddListener(std::function<void(float)> listener) { _listeners.push_back(std::move(listener)); }
        void RemoveAllListeners() { _listeners.clear(); }
        [[nodiscard]] size_t ListenerCount() const { return _listeners.size(); }
        void Invoke(float value) const;

    private:
        std::vector<std::function<void(float)>> _listeners;
    };

    static void Reflect(TypeBuilder<Slider>& type);

    [[nodiscard]] float MinValue() const { return _minValue; }
    // Re-clamps the value (notifying when that changes it).
    void SetMinValue(float v);
    [[nodiscard]] float MaxValue() const { return _maxValue; }
    void SetMaxValue(float v);
    [[nodiscard]] bool WholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool on);

    [[nodiscard]] float Value() const { return _value; }
    // Clamps, updates the fill and, when the value changed, notifies the listeners.
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // The value as a fraction of the range; 0 when the range is empty.
    [[nodiscard]] float NormalizedValue() const;
    void SetNormalizedValue(float t);

    [[nodiscard]] RectTransform* FillRect() const { return _fillRect.Get(); }
    void SetFillRect(RectTransform* rect);

    [[nodiscard]] ValueChangedEvent& OnValueChanged() { return _onValueChanged; }

protected:
    // Authored values take effect: clamp and show the value (no notification).
    void OnEnable() override;

private:
    [[nodiscard]] float ClampValue(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();

    float _minValue = 0.0f;
    float _maxValue = 1.0f;
    float _value = 0.0f;
    bool _wholeNumbers = false;
    Ref<RectTransform> _fillRect;
    ValueChangedEvent _onValueChanged;
};

}  // namespace engine
