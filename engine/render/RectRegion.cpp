/*
 * Cuts rectangles out of a region by replacing each rectangle the cut overlaps with the pieces of
 * it that lie outside. Subtract and Take share Cut, which builds the new list in _scratch and then
 * swaps it with _rects, so both buffers keep their capacity.
 */
#include "engine/render/RectRegion.h"

#include <algorithm>

namespace engine {

namespace {

// The parts of `from` outside `cut` (at most four: bands above and below, pieces left and
// right between them), appended to `out`.
void AppendOutside(const SDL_Rect& from, const SDL_Rect& cut, std::vector<SDL_Rect>& out) {
    const int x0 = from.x;
    const int y0 = from.y;
    const int x1 = from.x + from.w;
    const int y1 = from.y + from.h;
    const int cx0 = std::clamp(cut.x, x0, x1);
    const int cy0 = std::clamp(cut.y, y0, y1);
    const int cx1 = std::clamp(cut.x + cut.w, x0, x1);
    const int cy1 = std::clamp(cut.y + cut.h, y0, y1);
    if (cy0 > y0) out.push_back({x0, y0, x1 - x0, cy0 - y0});
    if (cy1 < y1) out.push_back({x0, cy1, x1 - x0, y1 - cy1});
    // The side pieces span only cy0..cy1, so they stay disjoint from the bands: cutting {4, 4, 2,
    // 2} from {0, 0, 10, 10} leaves bands 10x4 at y 0 and 6, and pieces 4x2 at x 0 and 6.
    if (cx0 > x0) out.push_back({x0, cy0, cx0 - x0, cy1 - cy0});
    if (cx1 < x1) out.push_back({cx1, cy0, x1 - cx1, cy1 - cy0});
}

}  // namespace

void RectRegion::Set(const SDL_Rect& rect) {
    _rects.clear();
    if (rect.w > 0 && rect.h > 0) {
        _rects.push_back(rect);
    }
}

void RectRegion::Subtract(const SDL_Rect& rect) { Cut(rect, nullptr); }

void RectRegion::Take(const SDL_Rect& rect, std::vector<SDL_Rect>& taken) { Cut(rect, &taken); }

void RectRegion::Cut(const SDL_Rect& rect, std::vector<SDL_Rect>* taken) {
    if (_rects.empty() || rect.w <= 0 || rect.h <= 0) {
        return;
    }
    _scratch.clear();
    for (const SDL_Rect& r : _rects) {
        SDL_Rect both{};
        if (SDL_IntersectRect(&r, &rect, &both) == SDL_FALSE) {
            _scratch.push_back(r);
            continue;
        }
        if (taken != nullptr) {
            taken->push_back(both);
        }
        AppendOutside(r, both, _scratch);
    }
    _rects.swap(_scratch);
}

}  // namespace engine
