/*
 * Places content in a box, using the same formula for both axes.
 */
#include "engine/render/Alignment.h"

namespace engine {

SDL_FRect AlignInBox(const Vector2& size, const SDL_FRect& box, Alignment alignment) {
    const auto place = [](float start, float extent, float content, int part) {
        // Extent 100, content 40: part -1 offsets by 0, part 0 by 30, part 1 by 60.
        return start + (extent - content) * 0.5f * static_cast<float>(part + 1);
    };
    return {place(box.x, box.w, size.x, HorizontalPart(alignment)), place(box.y, box.h, size.y, VerticalPart(alignment)),
            size.x, size.y};
}

}  // namespace engine
