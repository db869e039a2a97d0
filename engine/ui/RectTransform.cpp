/*
 * Turns anchors, pivot, size delta and anchored position into a rectangle and a local position.
 * Rect asks the parent for its size, up the chain and without a cache, so sizes are current at
 * once while local positions need a sync. SyncLocalPosition writes the pose and remembers it in
 * _position.written; a local position that later differs from it counts as a move from outside.
 * Setters therefore mark the current position as written before they sync, or such a move would
 * override their value.
 */
#include "engine/ui/RectTransform.h"

#include <array>
#include <cstddef>

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"

namespace engine {

template <>
struct FieldCodec<detail::AnchoredPosition> {
    // Only the anchored pair is taken from JSON. The written pair stays as it was, so an authored
    // local position that differs from it wins at the next sync.
    static bool Read(const Json& j, detail::AnchoredPosition& out, ReadContext& ctx) {
        return FieldCodec<Vector2>::Read(j, out.anchored, ctx);
    }
    static Json Write(const detail::AnchoredPosition& v) { return FieldCodec<Vector2>::Write(v.anchored); }
    static void Copy(const detail::AnchoredPosition& from, detail::AnchoredPosition& to) { to = from; }
    static void Remap(detail::AnchoredPosition&, const RemapTable&) {}
};

RectTransform* RectTransform::ParentRect() const {
    Transform* p = Parent();
    return p ? dynamic_cast<RectTransform*>(p) : nullptr;
}

Vector2 RectTransform::ParentSize() const {
    const RectTransform* p = ParentRect();
    return p ? p->Rect().Size() : Vector2(0.0f);
}

Rectangle RectTransform::Rect() const {
    // Parent 400 wide, anchors 0 and 1, size delta -20: the width is 380, and a pivot of 0.5 puts
    // x at -190.
    const Vector2 size = ParentSize() * (_anchorMax - _anchorMin) + _sizeDelta;
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference() const {
    const RectTransform* p = ParentRect();
    if (!p) return Vector2(0.0f);
    const Rectangle parent = p->Rect();
    // In a parent 400 wide with pivot 0.5, whose left edge is at -200, point anchors at 0 give
    // -200, while anchors at 0.25 and 0.75 with an own pivot of 0.5 give 0.
    return parent.Min() + parent.Size() * (_anchorMin + (_anchorMax - _anchorMin) * _pivot);
}

Vector2 RectTransform::AnchoredPosition() const {
    const Vector2 local(LocalPosition());
    // A local position we did not write came through Transform: it is where the object is.
    if (local != _position.written) return local - AnchorReference();
    return _position.anchored;
}

void RectTransform::SyncLocalPosition() {
    // Read before the written pair is replaced, since the comparison with the old pair is what
    // detects an outside move.
    const Vector2 anchored = AnchoredPosition();
    const Vector2 xy = AnchorReference() + anchored;
    _position.anchored = anchored;
    _position.written = xy;
    WriteDerivedLocalPosition({xy, LocalPosition().z});
}

void RectTransform::ForceUpdateRectTransforms() {
    SyncLocalPosition();
    for (int i = 0; i < ChildCount(); ++i) {
        // A child with a plain Transform ends the walk on its branch.
        if (auto* child = dynamic_cast<RectTransform*>(GetChild(i))) child->ForceUpdateRectTransforms();
    }
}

void RectTransform::ForceUpdateChain() {
    // Runs whenever a graphic or canvas is enabled (pooled texts, flyers): the chain is gathered
    // on the stack, and one deeper than a batch brings its upper part in step first.
    constexpr std::size_t kBatch = 32;
    std::array<RectTransform*, kBatch> chain;
    std::size_t count = 0;
    RectTransform* r = this;
    for (; r && count < kBatch; r = r->ParentRect()) chain[count++] = r;
    if (r) r->ForceUpdateChain();
    while (count > 0) chain[--count]->SyncLocalPosition();
}

template <class F>
void RectTransform::ChangeKeepingAnchoredPosition(F change) {
    // Moves made through Transform below this object are measured against the old rectangle.
    ForceUpdateRectTransforms();
    const Vector2 anchored = AnchoredPosition();
    change();
    _position.anchored = anchored;
    _position.written = Vector2(LocalPosition());
    ForceUpdateRectTransforms();
}

void RectTransform::SetAnchorMin(const Vector2& v) {
    ChangeKeepingAnchoredPosition([&] { _anchorMin = v; });
}

void RectTransform::SetAnchorMax(const Vector2& v) {
    ChangeKeepingAnchoredPosition([&] { _anchorMax = v; });
}

void RectTransform::SetPivot(const Vector2& v) {
    ChangeKeepingAnchoredPosition([&] { _pivot = v; });
}

void RectTransform::SetSizeDelta(const Vector2& v) {
    ChangeKeepingAnchoredPosition([&] { _sizeDelta = v; });
}

void RectTransform::SetAnchoredPosition(const Vector2& v) {
    _position.anchored = v;
    _position.written = Vector2(LocalPosition());
    ForceUpdateRectTransforms();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = axis == Axis::Horizontal ? 0 : 1;
    const float anchorSpan = ParentSize()[i] * (_anchorMax[i] - _anchorMin[i]);
    Vector2 delta = _sizeDelta;
    // Parent 400 wide, anchors 0.25 and 0.75: the anchors span 200, so a size of 150 needs a delta
    // of -50.
    delta[i] = size - anchorSpan;
    SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int i = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool far = edge == Edge::Top || edge == Edge::Right;
    const float anchor = far ? 1.0f : 0.0f;
    // Taken before the anchors change, because it may be measured against the old ones; the other
    // axis keeps this value.
    Vector2 anchored = AnchoredPosition();
    // With inset 10, size 40 and pivot 0.5, the left edge gives 30 and the top edge -30, as y
    // grows upwards.
    anchored[i] = far ? -inset - size * (1.0f - _pivot[i]) : inset + size * _pivot[i];
    _anchorMin[i] = anchor;
    _anchorMax[i] = anchor;
    _sizeDelta[i] = size;
    SetAnchoredPosition(anchored);
}

std::array<Vector3, 4> RectTransform::WorldCorners() const {
    const Rectangle r = Rect();
    const Matrix4 m = LocalToWorldMatrix();
    const auto world = [&](float x, float y) { return Vector3(m * Vector4(x, y, 0.0f, 1.0f)); };
    const Vector2 lo = r.Min();
    const Vector2 hi = r.Max();
    return {world(lo.x, lo.y), world(lo.x, hi.y), world(hi.x, hi.y), world(hi.x, lo.y)};
}

void RectTransform::Reflect(TypeBuilder<RectTransform>& type) {
    type.Field("anchorMin", &RectTransform::_anchorMin)
        .Field("anchorMax", &RectTransform::_anchorMax)
        .Field("pivot", &RectTransform::_pivot)
        .Field("anchoredPosition", &RectTransform::_position)
        .Field("sizeDelta", &RectTransform::_sizeDelta);
}

SF_REGISTER_COMPONENT(RectTransform, "RectTransform", Transform);

}  // namespace engine
