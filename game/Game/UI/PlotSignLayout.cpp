#include "Game/UI/PlotSignLayout.h"

#include <algorithm>
#include <cmath>

namespace Game::UI {

namespace {

bool InsideTheView(const PlotSignLayout::View& view, const PlotSignLayout::Sign& sign) {
    const engine::Vector2& p = sign.point;
    if (!sign.inFront || !std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    return p.x >= 0.0f && p.x <= view.width && p.y >= 0.0f && p.y <= view.height - view.clearOfTop;
}

// The centre that keeps a rectangle centred near `point` whole inside the view and below the top band.
engine::Vector2 Whole(const PlotSignLayout::View& view, engine::Vector2 point) {
    if (2.0f * view.halfWidth >= view.width || point.x < view.halfWidth) {
        point.x = view.halfWidth;
    } else if (point.x > view.width - view.halfWidth) {
        point.x = view.width - view.halfWidth;
    }
    point.y = std::max(std::min(point.y, view.height - view.clearOfTop - view.halfHeight), view.halfHeight);
    return point;
}

}  // namespace

void PlotSignLayout::Place(const View& view, std::vector<Sign>& signs) {
    _order.clear();
    _placed.clear();
    for (int i = 0; i < static_cast<int>(signs.size()); ++i) {
        Sign& sign = signs[static_cast<size_t>(i)];
        sign.shown = false;
        sign.offset = engine::Vector2(0.0f);
        if (sign.wanted && InsideTheView(view, sign)) _order.push_back(i);
    }
    std::sort(_order.begin(), _order.end(), [&signs](int a, int b) {
        const engine::Vector2& pa = signs[static_cast<size_t>(a)].point;
        const engine::Vector2& pb = signs[static_cast<size_t>(b)].point;
        if (pa.y != pb.y) return pa.y > pb.y;
        if (pa.x != pb.x) return pa.x < pb.x;
        return a < b;
    });
    const float width = 2.0f * view.halfWidth;
    const float height = 2.0f * view.halfHeight;
    for (int index : _order) {
        Sign& sign = signs[static_cast<size_t>(index)];
        engine::Vector2 centre = Whole(view, sign.point);
        // Each move puts the sign below the one it met, and it only goes down, so it meets each
        // placed sign at most once: a pass per placed sign is enough.
        bool moved = true;
        for (size_t pass = 0; moved && pass <= _placed.size(); ++pass) {
            moved = false;
            for (const engine::Vector2& other : _placed) {
                if (std::abs(centre.x - other.x) < width && std::abs(centre.y - other.y) < height) {
                    centre.y = other.y - height;
                    moved = true;
                }
            }
        }
        if (moved || centre.y < view.halfHeight) continue;
        sign.shown = true;
        sign.offset = centre - sign.point;
        _placed.push_back(centre);
    }
}

}  // namespace Game::UI
