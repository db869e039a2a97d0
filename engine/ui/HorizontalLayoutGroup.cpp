/*
 * Places the active RectTransform children of an object side by side in a padded row. Layout
 * gathers the children, works out a size for each, then either finds the row already in place and
 * stops, or pins every child to the left and top edges of the parent. The child and size lists run
 * in parallel and belong to the current pass, so ChildrenInPlace needs both filled first. Two
 * counters, saved at the end of a written layout, tell whether the tree or a UI object has changed
 * since.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include <algorithm>

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextAnchorNames.h"

namespace engine {

namespace {
// Fractions of the free space before the row (x) and above each child (y, from the top).
Vector2 AlignmentFractions(TextAnchor a) {
    // A part of -1, 0 or 1 becomes 0, 0.5 or 1.
    return {static_cast<float>(HorizontalPart(a) + 1) * 0.5f, static_cast<float>(VerticalPart(a) + 1) * 0.5f};
}
}  // namespace

void RectOffset::Reflect(RecordBuilder<RectOffset>& r) {
    r.Field("left", &RectOffset::left).Field("right", &RectOffset::right).Field("top", &RectOffset::top).Field("bottom", &RectOffset::bottom);
}

bool HorizontalLayoutGroup::ChildrenInPlace(const Vector2& align, float innerWidth, float innerHeight, float rowWidth) const {
    float x = static_cast<float>(_padding.left) + (innerWidth - rowWidth) * align.x;
    for (size_t i = 0; i < _children.size(); ++i) {
        const RectTransform& child = *_children[i];
        const Vector2 size = _sizes[i];
        const float y = static_cast<float>(_padding.top) + (innerHeight - size.y) * align.y;
        // What SetInsetAndSizeFromParentEdge leaves for the left edge, then the top edge.
        const Vector2 anchored(x + size.x * child.Pivot().x, -y - size.y * (1.0f - child.Pivot().y));
        // Exact comparison works here because the expected values come from the same formulas that
        // the last layout wrote; a near match counts as moved and only costs a rewrite.
        if (child.AnchorMin() != Vector2(0.0f, 1.0f) || child.AnchorMax() != Vector2(0.0f, 1.0f) ||
            child.SizeDelta() != size || child.AnchoredPosition() != anchored) {
            return false;
        }
        x += size.x + _spacing;
    }
    return true;
}

void HorizontalLayoutGroup::Layout() {
    auto* self = dynamic_cast<RectTransform*>(&GetTransform());
    if (!self) return;
    _children.clear();
    for (int i = 0; i < self->ChildCount(); ++i) {
        auto* child = dynamic_cast<RectTransform*>(self->GetChild(i));
        if (child && child->GetGameObject().ActiveSelf()) _children.push_back(child);
    }
    if (_children.empty()) return;

    const Rectangle rect = self->Rect();
    const float innerWidth = rect.width - static_cast<float>(_padding.left + _padding.right);
    const float innerHeight = rect.height - static_cast<float>(_padding.top + _padding.bottom);
    const float gaps = _spacing * static_cast<float>(_children.size() - 1);
    // With a width of 320, padding of 10 on both sides, three children and a spacing of 15, the
    // gaps take 30 of the 300 left and each child gets 90. Gaps wider than the row give 0 rather
    // than a negative width.
    const float sharedWidth = std::max(0.0f, (innerWidth - gaps) / static_cast<float>(_children.size()));

    _sizes.clear();
    float rowWidth = gaps;
    for (RectTransform* child : _children) {
        const Rectangle own = child->Rect();
        const Vector2 size(_childControlWidth ? sharedWidth : own.width,
                           _childControlHeight ? std::max(0.0f, innerHeight) : own.height);
        _sizes.push_back(size);
        rowWidth += size.x;
    }

    const Vector2 align = AlignmentFractions(_childAlignment);
    // Unchanged since the last layout: the children's subtrees are still in step, so writing the
    // same values again would change nothing.
    if (_laidOut && _hierarchyVersion == GameObject::HierarchyVersion() && _uiMoveVersion == Transform::UiMoveVersion() &&
        ChildrenInPlace(align, innerWidth, innerHeight, rowWidth)) {
        return;
    }
    // A row wider than the inner width makes the free space negative: centred, it sticks out
    // equally on both sides.
    float x = static_cast<float>(_padding.left) + (innerWidth - rowWidth) * align.x;
    for (size_t i = 0; i < _children.size(); ++i) {
        const float y = static_cast<float>(_padding.top) + (innerHeight - _sizes[i].y) * align.y;
        _children[i]->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, x, _sizes[i].x);
        _children[i]->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, y, _sizes[i].y);
        x += _sizes[i].x + _spacing;
    }
    _laidOut = true;
    // Read after the children are written, so that any change those writes make to the counters is
    // not taken for an outside move in the next pass.
    _hierarchyVersion = GameObject::HierarchyVersion();
    _uiMoveVersion = Transform::UiMoveVersion();
}

void HorizontalLayoutGroup::Reflect(TypeBuilder<HorizontalLayoutGroup>& type) {
    type.Field("_padding", &HorizontalLayoutGroup::_padding)
        .Field("_spacing", &HorizontalLayoutGroup::_spacing)
        .Field("_childAlignment", &HorizontalLayoutGroup::_childAlignment)
        .Field("_childControlWidth", &HorizontalLayoutGroup::_childControlWidth)
        .Field("_childControlHeight", &HorizontalLayoutGroup::_childControlHeight);
}

SF_REGISTER_COMPONENT(HorizontalLayoutGroup, "HorizontalLayoutGroup", Component);

}  // namespace engine
