#pragma once

#include <array>

#include "engine/core/Transform.h"
#include "engine/ui/Rectangle.h"

namespace engine {

namespace detail {
// The authored anchored position, plus the local position last derived from it. Copies carry
// both, so a copy of a laid-out object keeps its anchored position under a new parent.
struct AnchoredPosition {
    Vector2 anchored{0.0f};
    Vector2 written{0.0f};
};
}  // namespace detail

// The transform of a UI object: a rectangle placed relative to its parent's rectangle.
//
// Units are the parent's local units (reference pixels inside a canvas). The parent rectangle
// is the parent's RectTransform's Rect(); an object whose parent is not a RectTransform (or
// that has no parent) sees an empty parent rectangle at its parent's origin.
//   anchorMin, anchorMax  corners of the anchor box, as fractions of the parent rectangle
//                         (equal = a point anchor; different = the edges stretch with the parent)
//   pivot                 the point of the own rectangle (as fractions) that the position refers to
//   sizeDelta             own size minus the anchor box's size
//   anchoredPosition      pivot position relative to the anchor box's pivot-weighted reference point
// Rect() = size (parentSize * (anchorMax - anchorMin) + sizeDelta), placed so that the pivot is at
// the local origin. The local position's x and y follow from the anchored position; z is free.
//
// Keeping the pose in step: the setters here update this object and its descendants at once.
// Moving the object through Transform (SetPosition, SetLocalPosition, SetParent with the world
// pose kept, position tweens) is honoured too: the next update takes the new local position
// and derives the anchored position from it. Authored field values (content loading, copies)
// take effect at the next update: Canvas::ForceUpdateCanvases (run by the event system at the
// start of the frame and by the renderer), or when a Graphic or Canvas on the object is enabled.
// If both "position" and "anchoredPosition" are authored, "position" wins.
class RectTransform : public Transform {
public:
    enum class Axis { Horizontal, Vertical };
    enum class Edge { Left, Right, Top, Bottom };

    static void Reflect(TypeBuilder<RectTransform>& type);

    RectTransform() { CountMoves(); }

    [[nodiscard]] const Vector2& AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(const Vector2& v);
    [[nodiscard]] const Vector2& AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(const Vector2& v);
    [[nodiscard]] const Vector2& Pivot() const { return _pivot; }
    void SetPivot(const Vector2& v);
    [[nodiscard]] const Vector2& SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(const Vector2& v);
    // Anchor, pivot and size changes keep the anchored position (the object moves with them).
    [[nodiscard]] Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(const Vector2& v);

    // The own rectangle in local space: the pivot at (0, 0), (x, y) the bottom-left corner.
    [[nodiscard]] Rectangle Rect() const;
    // The four corners in world space: bottom-left, top-left, top-right, bottom-right. For a
    // screen-space canvas, world space is screen pixels from the bottom-left corner.
    [[nodiscard]] std::array<Vector3, 4> WorldCorners() const;
    // Sets the size along one axis, keeping the anchors (sizeDelta absorbs the difference).
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // Pins the object to one edge of the parent along that edge's axis: both anchors on the
    // edge, `inset` from it to the near side of the own rectangle, `size` across (layouts).
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // The parent's RectTransform, or null.
    [[nodiscard]] RectTransform* ParentRect() const;

    // Brings the local position in step with the anchors: this object and its descendants.
    void ForceUpdateRectTransforms();
    // The same for this object's ancestors (top-most first) and the object itself.
    void ForceUpdateChain();

private:
    friend class Canvas;

    // Where anchoredPosition (0, 0) puts the pivot, in the parent's local space.
    [[nodiscard]] Vector2 AnchorReference() const;
    [[nodiscard]] Vector2 ParentSize() const;
    void SyncLocalPosition();
    // Runs `change` on the rectangle values keeping the anchored position, then updates.
    template <class F>
    void ChangeKeepingAnchoredPosition(F change);

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _sizeDelta{100.0f, 100.0f};
    detail::AnchoredPosition _position;
};

}  // namespace engine
