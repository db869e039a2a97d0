/*
 * Works out where a graphic placed in the world lands on screen. The camera projects the object's
 * position, the size in reference pixels is scaled to the viewport, and the pivot then places the
 * rectangle around that point.
 */
#include "engine/render/WorldUi.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// A 540x1920 viewport gives min(0.5, 1.0) = 0.5.
float ReferenceScale(float width, float height) { return std::min(width / 1080.0f, height / 1920.0f); }

std::optional<Rectangle> WorldGraphicScreenRect(const Graphic& graphic, const Camera& camera) {
    const Transform& t = graphic.GetGameObject().GetTransform();
    const Vector3 s = camera.WorldToScreenPoint(t.Position());
    if (s.z < 0.0f) return std::nullopt;  // behind the camera
    Vector2 size{200.0f, 80.0f};
    Vector2 pivot{0.5f, 0.5f};
    if (const RectTransform* rect = graphic.GetRectTransform()) {
        size = rect->SizeDelta();
        pivot = rect->Pivot();
    }
    const float height = static_cast<float>(camera.PixelHeight());
    // The object's x scale stretches both axes, so the shape keeps its proportions.
    size *= ReferenceScale(static_cast<float>(camera.PixelWidth()), height) * t.LossyScale().x;
    if (size.x <= 0.0f || size.y <= 0.0f) return std::nullopt;
    // The camera's screen y grows from the bottom.
    const float top = height - s.y;
    // The pivot's y counts up from the bottom edge, so a height of 80 with pivot.y 0.25 puts the
    // top 60 pixels above the point.
    return Rectangle{s.x - size.x * pivot.x, top - size.y * (1.0f - pivot.y), size.x, size.y};
}

}  // namespace engine
