#include "engine/render/SoftwareRasterSplit.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Rectangles narrower than this save less than the extra calls cost.
constexpr int kMinFillWidth = 16;
// Pixels kept between a fill and the triangle's edge, against rounding in either direction.
constexpr int kSafety = 1;

struct Corner {
    double x;
    double y;
};

// The triangle's extent along the horizontal line at `y`; false if the line misses it.
bool Span(const Corner (&c)[3], double y, double& left, double& right) {
    int found = 0;
    left = 0.0;
    right = 0.0;
    for (int i = 0; i < 3; ++i) {
        const Corner& a = c[i];
        const Corner& b = c[(i + 1) % 3];
        if (a.y == b.y || y < std::min(a.y, b.y) || y > std::max(a.y, b.y)) {
            continue;
        }
        const double x = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
        left = found == 0 ? x : std::min(left, x);
        right = found == 0 ? x : std::max(right, x);
        ++found;
    }
    return found >= 2 && right > left;
}

}  // namespace

void SplitForSoftwareRaster(const SDL_FPoint (&corners)[3], const SDL_Rect& bounds, int band,
                            std::vector<SDL_Rect>& fills, std::vector<SDL_Rect>& clips) {
    band = std::max(band, 1);
    Corner c[3];
    for (int i = 0; i < 3; ++i) {
        // The renderer cuts coordinates to whole pixels, towards zero.
        c[i] = {std::trunc(static_cast<double>(corners[i].x)), std::trunc(static_cast<double>(corners[i].y))};
    }
    const double minY = std::min({c[0].y, c[1].y, c[2].y});
    const double maxY = std::max({c[0].y, c[1].y, c[2].y});
    const int boundsRight = bounds.x + bounds.w;
    const int y0 = std::max(bounds.y, static_cast<int>(std::floor(minY)));
    const int y1 = std::min(bounds.y + bounds.h, static_cast<int>(std::ceil(maxY)) + 1);
    const auto addClip = [&](int left, int right, int top, int bottom) {
        left = std::max(left, bounds.x);
        right = std::min(right, boundsRight);
        if (right > left && bottom > top) {
            clips.push_back({left, top, right - left, bottom - top});
        }
    };
    for (int top = y0; top < y1;) {
        const int bottom = std::min(y1, (top / band + 1) * band);
        // The triangle's horizontal extent within the band: its spans at the band's edges and
        // any corner inside the band.
        double extentLeft = 0.0;
        double extentRight = 0.0;
        bool any = false;
        const auto include = [&](double left, double right) {
            extentLeft = any ? std::min(extentLeft, left) : left;
            extentRight = any ? std::max(extentRight, right) : right;
            any = true;
        };
        double l0 = 0.0;
        double r0 = 0.0;
        double l1 = 0.0;
        double r1 = 0.0;
        const bool topHit = Span(c, top, l0, r0);
        const bool bottomHit = Span(c, bottom, l1, r1);
        if (topHit) {
            include(l0, r0);
        }
        if (bottomHit) {
            include(l1, r1);
        }
        for (const Corner& corner : c) {
            if (corner.y >= top && corner.y <= bottom) {
                include(corner.x, corner.x);
            }
        }
        if (!any) {
            top = bottom;
            continue;
        }
        const int left = static_cast<int>(std::floor(extentLeft)) - 1;
        const int right = static_cast<int>(std::ceil(extentRight)) + 2;

        int fillLeft = 0;
        int fillRight = -1;
        double fl0 = 0.0;
        double fr0 = 0.0;
        double fl1 = 0.0;
        double fr1 = 0.0;
        // Over the band the left edge is convex and the right edge concave, so the columns
        // covered on every row are those covered on its first and last rows.
        if (Span(c, top + 0.5, fl0, fr0) && Span(c, bottom - 0.5, fl1, fr1)) {
            const double coveredLeft = std::max(fl0, fl1);
            const double coveredRight = std::min(fr0, fr1);
            // Pixel p is surely covered when its centre p + 0.5 lies strictly inside.
            fillLeft = std::max({bounds.x, left, static_cast<int>(std::floor(coveredLeft - 0.5)) + 1 + kSafety});
            fillRight =
                std::min({boundsRight - 1, right - 1, static_cast<int>(std::ceil(coveredRight - 0.5)) - 1 - kSafety});
        }
        if (fillRight - fillLeft + 1 >= kMinFillWidth) {
            fills.push_back({fillLeft, top, fillRight - fillLeft + 1, bottom - top});
            addClip(left, fillLeft, top, bottom);
            addClip(fillRight + 1, right, top, bottom);
        } else {
            addClip(left, right, top, bottom);
        }
        top = bottom;
    }
}

}  // namespace engine
