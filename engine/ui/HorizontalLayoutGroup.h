#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/ui/Text.h"

namespace engine {

class RectTransform;

// Space kept free inside a layout's rectangle, in its local units.
struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    static void Reflect(RecordBuilder<RectOffset>& r);
};

// Lays out the active children of its object in a row, left to right in hierarchy order.
//
// Inside the object's rectangle minus the padding, children are placed `spacing` apart; the
// row as a whole, and each child across it, are aligned by childAlignment. With
// childControlWidth each child gets an equal share of the width (minus spacing), else it keeps
// its own width; childControlHeight gives each child the full height. Children are pinned to
// the top-left of the row (their anchors change). Children that are not UI objects are
// skipped. The row is laid out when the component is enabled and in every LateUpdate.
class HorizontalLayoutGroup : public Component {
public:
    static void Reflect(TypeBuilder<HorizontalLayoutGroup>& type);

    [[nodiscard]] const RectOffset& Padding() const { return _padding; }
    void SetPadding(const RectOffset& padding) { _padding = padding; }
    [[nodiscard]] float Spacing() const { return _spacing; }
    void SetSpacing(float spacing) { _spacing = spacing; }
    [[nodiscard]] TextAnchor ChildAlignment() const { return _childAlignment; }
    void SetChildAlignment(TextAnchor alignment) { _childAlignment = alignment; }
    [[nodiscard]] bool ChildControlWidth() const { return _childControlWidth; }
    void SetChildControlWidth(bool on) { _childControlWidth = on; }
    [[nodiscard]] bool ChildControlHeight() const { return _childControlHeight; }
    void SetChildControlHeight(bool on) { _childControlHeight = on; }

    // Lays the row out now. A row whose children are all where it would put them, with no UI
    // object moved through Transform and no change of the object tree since the last layout,
    // is left as it is.
    void Layout();

protected:
    void OnEnable() override {
        _laidOut = false;
        Layout();
    }
    void LateUpdate() override { Layout(); }

private:
    // Whether every child already has the anchors, size and position the row gives it.
    [[nodiscard]] bool ChildrenInPlace(const Vector2& align, float innerWidth, float innerHeight, float rowWidth) const;

    // Scratch lists, kept so that a layout allocates nothing.
    std::vector<RectTransform*> _children;
    std::vector<Vector2> _sizes;
    bool _laidOut = false;
    std::uint64_t _hierarchyVersion = 0;
    std::uint64_t _uiMoveVersion = 0;
    RectOffset _padding;
    float _spacing = 0.0f;
    TextAnchor _childAlignment = TextAnchor::UpperLeft;
    bool _childControlWidth = false;
    bool _childControlHeight = false;
};

}  // namespace engine
