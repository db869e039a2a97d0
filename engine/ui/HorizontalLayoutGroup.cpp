#include "engine/ui/HorizontalLayoutGroup.h"

#include <algorithm>
#include <vector>

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextAnchorNames.h"

namespace engine {

namespace {
// Fractions of the free space before the row (x) and above each child (y, from the top).
Vector2 AlignmentFractions(TextAnchor a) {
    return {static_cast<float>(HorizontalPart(a) + 1) * 0.5f, static_cast<float>(VerticalPart(a) + 1) * 0.5f};
}
}  // namespace

void RectOffset::Reflect(RecordBuilder<RectOffset>& r) {
    r.Field("left", &RectOffset::left).Field("right", &RectOffset::right).Field("top", &RectOffset::top).Field("bottom", &RectOffset::bottom);
}

void HorizontalLayoutGroup::Layout() {
    auto* self = dynamic_cast<RectTransform*>(&GetTransform());
    if (!self) return;
    std::vector<RectTransform*> children;
    for (int i = 0; i < self->ChildCount(); ++i) {
        auto* child = dynamic_cast<RectTransform*>(self->GetChild(i));
        if (child && child->GetGameObject().ActiveSelf()) children.push_back(child);
    }
    if (children.empty()) return;

    const Rectangle rect = self->Rect();
    const float innerWidth = rect.width - static_cast<float>(_padding.left + _padding.right);
    const float innerHeight = rect.height - static_cast<float>(_padding.top + _padding.bottom);
    const float gaps = _spacing * static_cast<float>(children.size() - 1);
    const float sharedWidth = std::max(0.0f, (innerWidth - gaps) / static_cast<float>(children.size()));

    std::vector<Vector2> sizes;
    float rowWidth = gaps;
    for (RectTransform* child : children) {
        const Rectangle own = child->Rect();
        const Vector2 size(_childControlWidth ? sharedWidth : own.width,
                           _childControlHeight ? std::max(0.0f, innerHeight) : own.height);
        sizes.push_back(size);
        rowWidth += size.x;
    }

    const Vector2 align = AlignmentFractions(_childAlignment);
    float x = static_cast<float>(_padding.left) + (innerWidth - rowWidth) * align.x;
    for (size_t i = 0; i < children.size(); ++i) {
        const float y = static_cast<float>(_padding.top) + (innerHeight - sizes[i].y) * align.y;
        children[i]->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, x, sizes[i].x);
        children[i]->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, y, sizes[i].y);
        x += sizes[i].x + _spacing;
    }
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
