#include "engine/render/FlatTriangleFiller.h"

#include <algorithm>
#include <cmath>

#include "engine/render/FillPixels.h"

namespace engine {

namespace {

// Far beyond any surface; keeps every product well inside 64 bits.
constexpr float kFarthest = 4194304.0f;
// A band's pixels, sized to stay in a core's cache while its triangles are drawn.
constexpr int kBandBytes = 128 * 1024;

// floor(n / d) for d > 0 and |n| < 2^52: a double division (far quicker than a 64-bit integer
// one), cut towards zero, set right by the remainder.
std::int64_t FloorDiv(std::int64_t n, std::int64_t d) {
    auto q = static_cast<std::int64_t>(static_cast<double>(n) / static_cast<double>(d));
    const std::int64_t r = n - q * d;
    q += r < 0 ? -1 : (r >= d ? 1 : 0);
    return q;
}

}  // namespace

bool FlatTriangleFiller::CanFill(const SDL_Surface* surface) {
    return surface != nullptr && surface->format != nullptr && surface->format->BytesPerPixel == 4 &&
           surface->pixels != nullptr;
}

int FlatTriangleFiller::BandRows(int pitch) { return std::max(8, kBandBytes / std::max(pitch, 1)); }

bool FlatTriangleFiller::Setup(const SDL_FPoint (&corners)[3], const SDL_Rect& clip, Uint32 pixel, Triangle& t) {
    Point p[3];
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(corners[i].x) || !std::isfinite(corners[i].y)) {
            return false;
        }
        // As SDL's software renderer sees a corner: cut towards zero.
        p[i] = {static_cast<int>(std::clamp(corners[i].x, -kFarthest, kFarthest)),
                static_cast<int>(std::clamp(corners[i].y, -kFarthest, kFarthest))};
    }
    const std::int64_t area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x);
    if (area == 0) {
        return false;
    }
    if (area < 0) {
        std::swap(p[1], p[2]);
    }
    const std::int64_t first = std::max<std::int64_t>(std::min({p[0].y, p[1].y, p[2].y}), clip.y);
    const std::int64_t end =
        std::min<std::int64_t>(std::max({p[0].y, p[1].y, p[2].y}), static_cast<std::int64_t>(clip.y) + clip.h);
    const std::int64_t left = std::max<std::int64_t>(std::min({p[0].x, p[1].x, p[2].x}), clip.x);
    const std::int64_t right =
        std::min<std::int64_t>(std::max({p[0].x, p[1].x, p[2].x}), static_cast<std::int64_t>(clip.x) + clip.w) - 1;
    if (first >= end || left > right) {
        return false;
    }
    // Screen y runs down, so with a positive area the corners run clockwise on screen and the
    // inside lies to the right of each edge (its edge function is positive there). Centres on
    // a left edge (running up the screen) count as inside, on a right edge as outside. Centres
    // sit half a pixel off the whole-pixel corners, so none lies on a horizontal edge and each
    // row crosses exactly one left and one right edge.
    //
    // Twice the edge function at the centre of pixel px on row y is
    // E = dx * (2y + 1 - 2ay) - dy * (2px + 1 - 2ax), and the pixel passes when E >= threshold
    // (0 for left edges, 1 for right ones). With m = dx * (2y + 1 - 2ay) + dy * (2ax - 1) -
    // threshold that is 2 * dy * px <= m: for dy > 0, px <= floor(m / 2dy); for dy < 0,
    // px >= -floor(m / 2|dy|). Each row moves m by 2 * dx, so the floor is kept as a quotient
    // and a remainder.
    t.leftCount = 0;
    t.rightCount = 0;
    Stepper* sides[2][2] = {{&t.left[0], &t.left[1]}, {&t.right[0], &t.right[1]}};
    std::int64_t tops[2][2] = {{0, 0}, {0, 0}};
    for (int i = 0; i < 3; ++i) {
        const Point& a = p[i];
        const Point& b = p[(i + 1) % 3];
        const std::int64_t dx = b.x - a.x;
        const std::int64_t dy = b.y - a.y;
        const std::int64_t top = std::max(std::min(a.y, b.y), first);
        const std::int64_t bottom = std::min(std::max(a.y, b.y), end);
        if (dy == 0 || top >= bottom) {
            continue;
        }
        const int side = dy < 0 ? 0 : 1;
        std::uint8_t& count = side == 0 ? t.leftCount : t.rightCount;
        Stepper& e = *sides[side][count];
        tops[side][count] = top;
        ++count;
        const std::int64_t m = dx * (2 * top + 1 - 2 * a.y) + dy * (2 * a.x - 1) - (dy < 0 ? 0 : 1);
        const std::int64_t divisor = 2 * (dy < 0 ? -dy : dy);
        const std::int64_t q = FloorDiv(m, divisor);
        const std::int64_t stepQ = FloorDiv(2 * dx, divisor);
        e.divisor = static_cast<std::int32_t>(divisor);
        e.q = static_cast<std::int32_t>(q);
        e.r = static_cast<std::int32_t>(m - q * divisor);
        e.stepQ = static_cast<std::int32_t>(stepQ);
        e.stepR = static_cast<std::int32_t>(2 * dx - stepQ * divisor);
        e.bottom = static_cast<std::int32_t>(bottom);
    }
    if (t.leftCount == 0 || t.rightCount == 0) {
        return false;
    }
    // Each side's edges top to bottom.
    for (int side = 0; side < 2; ++side) {
        if ((side == 0 ? t.leftCount : t.rightCount) == 2 && tops[side][1] < tops[side][0]) {
            std::swap(*sides[side][0], *sides[side][1]);
        }
    }
    t.leftAt = 0;
    t.rightAt = 0;
    t.row = static_cast<std::int32_t>(first);
    t.rowEnd = static_cast<std::int32_t>(end);
    t.colBegin = static_cast<std::int32_t>(left);
    t.colEnd = static_cast<std::int32_t>(right);
    t.pixel = pixel;
    return true;
}

void FlatTriangleFiller::DrawRows(SDL_Surface* surface, Triangle& t, std::int32_t until, const Hole& hole) {
    const std::int32_t end = std::min(until, t.rowEnd);
    const std::int32_t colBegin = t.colBegin;
    const std::int32_t colEnd = t.colEnd;
    const Uint32 pixel = t.pixel;
    const std::ptrdiff_t pitch = surface->pitch;
    std::int32_t y = t.row;
    while (y < end) {
        // Copies, so the compiler keeps them in registers across the pixel stores.
        Stepper l = t.left[t.leftAt];
        Stepper r = t.right[t.rightAt];
        const std::int32_t stop = std::min({end, l.bottom, r.bottom});
        auto* line = static_cast<Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * pitch;
        for (; y < stop; ++y, line += pitch) {
            const std::int32_t from = std::max(colBegin, -l.q);
            const std::int32_t to = std::min(colEnd, r.q);
            if (from <= to) {
                auto* pixels = reinterpret_cast<Uint32*>(line);
                if (y < hole.top || y >= hole.bottom || to < hole.left || from >= hole.right) {
                    FillPixels(pixels + from, to - from + 1, pixel);
                } else {
                    if (from < hole.left) {
                        FillPixels(pixels + from, hole.left - from, pixel);
                    }
                    if (to >= hole.right) {
                        FillPixels(pixels + hole.right, to - hole.right + 1, pixel);
                    }
                }
            }
            l.Next();
            r.Next();
        }
        t.left[t.leftAt] = l;
        t.right[t.rightAt] = r;
        if (y == l.bottom && t.leftAt + 1 < t.leftCount) {
            ++t.leftAt;
        }
        if (y == r.bottom && t.rightAt + 1 < t.rightCount) {
            ++t.rightAt;
        }
        if (y < end && y >= std::min(t.left[t.leftAt].bottom, t.right[t.rightAt].bottom)) {
            break;  // each side's edges meet end to end down to rowEnd; this only guards the loop
        }
    }
    t.row = std::max(y, end);
}

void FlatTriangleFiller::Fill(SDL_Surface* surface, const SDL_Rect& clip, std::span<const SDL_Vertex> vertices,
                              const Uint32* clearTo, const SDL_Rect* hole) {
    if (surface->w <= 0 || surface->h <= 0) {
        return;
    }
    SDL_Rect area{0, 0, surface->w, surface->h};
    const bool visible = SDL_IntersectRect(&clip, &area, &area) == SDL_TRUE;
    // Grown, never shrunk, and written in place: no allocation or clearing per frame.
    const std::size_t most = vertices.size() / 3;
    if (_triangles.size() < most) {
        _triangles.resize(most);
    }
    std::size_t count = 0;
    // A mesh's faces often share a colour; it is mapped once for a run of them.
    SDL_Color mapped{0, 0, 0, 0};
    Uint32 pixel = SDL_MapRGBA(surface->format, 0, 0, 0, 0);
    for (std::size_t i = 0; visible && i + 2 < vertices.size(); i += 3) {
        const SDL_Color& c = vertices[i].color;
        if (c.r != mapped.r || c.g != mapped.g || c.b != mapped.b || c.a != mapped.a) {
            mapped = c;
            pixel = SDL_MapRGBA(surface->format, c.r, c.g, c.b, c.a);
        }
        const SDL_FPoint corners[3] = {vertices[i].position, vertices[i + 1].position, vertices[i + 2].position};
        count += Setup(corners, area, pixel, _triangles[count]) ? 1 : 0;
    }
    if (count == 0 && clearTo == nullptr) {
        return;
    }
    const std::span<Triangle> triangles(_triangles.data(), count);

    // Bins every triangle into the bands it reaches, in drawing order (a counting sort).
    const int bandRows = BandRows(surface->pitch);
    const auto bandOf = [&](std::int32_t row) { return static_cast<std::size_t>(row / bandRows); };
    const std::size_t bands = bandOf(surface->h - 1) + 1;
    _bandStart.assign(bands + 1, 0);
    for (const Triangle& t : triangles) {
        for (std::size_t b = bandOf(t.row); b <= bandOf(t.rowEnd - 1); ++b) {
            ++_bandStart[b + 1];
        }
    }
    for (std::size_t b = 0; b < bands; ++b) {
        _bandStart[b + 1] += _bandStart[b];
    }
    _binned.resize(_bandStart[bands]);
    for (std::uint32_t i = 0; i < count; ++i) {
        const Triangle& t = triangles[i];
        for (std::size_t b = bandOf(t.row); b <= bandOf(t.rowEnd - 1); ++b) {
            // _bandStart[b] runs ahead as band b fills; it ends at band b + 1's start.
            _binned[_bandStart[b]++] = i;
        }
    }
    Hole leftAlone;
    if (hole != nullptr && hole->w > 0 && hole->h > 0) {
        leftAlone = {hole->y, hole->y + hole->h, hole->x, hole->x + hole->w};
    }
    std::uint32_t begin = 0;
    for (std::size_t b = 0; b < bands; ++b) {
        const std::uint32_t end = _bandStart[b];
        const auto top = static_cast<std::int32_t>(b) * bandRows;
        const std::int32_t until = std::min(top + bandRows, surface->h);
        if (clearTo != nullptr) {
            for (std::int32_t y = top; y < until; ++y) {
                FillPixels(reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                                  static_cast<std::ptrdiff_t>(y) * surface->pitch),
                        surface->w, *clearTo);
            }
        }
        for (std::uint32_t k = begin; k < end; ++k) {
            DrawRows(surface, triangles[_binned[k]], until, leftAlone);
        }
        begin = end;
    }
}

}  // namespace engine
