#pragma once

#include <optional>

#include "engine/ui/Rectangle.h"

namespace engine {

class Camera;
class Graphic;

// Placement of world-space UI: Images and Texts that are not under a Canvas. Each is drawn at
// the screen point of its own object, sized by its RectTransform in reference pixels (200 x 80
// without one) times ReferenceScale and its object's scale, and placed by its pivot. The
// renderer and anything that has to know where such a graphic shows (keeping it on screen) use
// these, so the rule has one home.

// Screen pixels per reference pixel on a viewport of `width` x `height` pixels: the whole
// 1080x1920 reference layout fits.
[[nodiscard]] float ReferenceScale(float width, float height);

// Where `graphic` draws through `camera` on the camera's viewport (PixelWidth x PixelHeight):
// pixels from the TOP-left corner, y down. None when its point is behind the camera or its
// size is not positive.
[[nodiscard]] std::optional<Rectangle> WorldGraphicScreenRect(const Graphic& graphic, const Camera& camera);

}  // namespace engine
