#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/ui/Rectangle.h"

namespace engine {

class Graphic;
class RectTransform;

// A screen-space overlay canvas: the root of a UI tree drawn over the world.
//
// A root canvas (one with no canvas above it) covers the screen. Its RectTransform is driven:
// pivot at the centre, placed at the screen's centre, scaled by ScaleFactor() and sized to
// ScreenSize() / ScaleFactor(), so its children are laid out in reference pixels and world
// coordinates under it are SCREEN PIXELS FROM THE BOTTOM-LEFT CORNER (a UI object's Position()
// is its screen point, the convention of engine::Input and of the camera's screen projection).
// A canvas inside another canvas only groups: it is laid out like any UI object and draws in
// its root canvas's order.
//
// Scale factor: min(screenWidth / referenceWidth, screenHeight / referenceHeight), so the whole
// 1080x1920 reference layout fits on any screen; the other axis gets extra room, which
// stretched anchors take up.
//
// Draw order: root canvases by SortingOrder (lower first), ties in scene search order; inside a
// canvas, depth-first in hierarchy order (a parent before its children, earlier siblings
// first). The last drawn is the top-most for the hit test.
class Canvas : public Component {
public:
    static void Reflect(TypeBuilder<Canvas>& type);

    ~Canvas() override;

    [[nodiscard]] int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    [[nodiscard]] Vector2 ReferenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(const Vector2& size) { _referenceResolution = size; }

    // Screen pixels per reference pixel (the root canvas's for nested canvases).
    [[nodiscard]] float ScaleFactor() const;
    [[nodiscard]] bool IsRootCanvas() const;
    // The top-most canvas above (or this one).
    [[nodiscard]] Canvas* RootCanvas() const;
    [[nodiscard]] RectTransform* GetRectTransform() const;

    // The current engine's screen size in pixels (engine::Input), 1080x1920 without an engine.
    [[nodiscard]] static Vector2 ScreenSize();

    // The screen-aligned bounds of a UI rectangle, in pixels with the origin at the TOP-LEFT
    // corner and y down (drawing). (x, y) is the top-left corner.
    [[nodiscard]] static Rectangle ScreenRect(const RectTransform& rect);
    // The same bounds with the origin at the BOTTOM-LEFT corner and y up (input, hit test).
    // (x, y) is the bottom-left corner.
    [[nodiscard]] static Rectangle InputRect(const RectTransform& rect);

    // Fits every active root canvas to the screen and brings all UI rectangles in step with
    // their anchors. The event system runs it before routing presses; the renderer before
    // drawing.
    static void ForceUpdateCanvases();
    // Active root canvases, first drawn first. Both calls find them without a search of the
    // scenes: enabled canvases are kept in a list, put in search order again only after a
    // canvas is enabled or disabled or the object tree changed shape.
    [[nodiscard]] static std::vector<Canvas*> CanvasesInDrawOrder();
    // The same into `out` (emptied first), which keeps its storage: no allocation per frame.
    static void CanvasesInDrawOrder(std::vector<Canvas*>& out);
    // The active and enabled graphics under this canvas, first drawn first.
    void GraphicsInDrawOrder(std::vector<Graphic*>& out) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // What the last fit depended on and left behind.
    struct Fit {
        bool valid = false;
        std::uint64_t hierarchyVersion = 0;
        std::uint64_t uiMoveVersion = 0;
        Vector2 screen{0.0f};
        float scale = 0.0f;
        Matrix4 parentToWorld{1.0f};
        Vector3 localScale{1.0f};
        Quaternion localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    void FitToScreen();
    // Nothing the last fit depended on has changed since, and the rectangles under the canvas
    // were only changed through setters that keep them in step: the fit would write nothing.
    [[nodiscard]] bool FitIsCurrent(const Vector2& screen, float scale, const Matrix4& parentToWorld) const;

    int _sortingOrder = 0;
    Vector2 _referenceResolution{1080.0f, 1920.0f};
    Fit _fit;
};

}  // namespace engine
