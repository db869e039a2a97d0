#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace Game::UI {

// Where the signs of unbought sites show on the screen, so that no two shown signs overlap.
// Screen space is the camera's: pixels from the bottom-left corner, y up. Every sign is a
// rectangle of the same size centred on its point. The rule:
//   - a sign shows only if it is wanted, its point is in front of the camera and inside the view,
//     and the point lies at least `clearOfTop` below the view's top (the HUD band); a sign whose
//     point is outside is hidden, never pinned to the edge;
//   - a shown sign slides sideways, down from the top band or up from the bottom edge, until
//     its rectangle is whole and clear of the band;
//   - signs are placed from the top of the screen down (ties: left first, then the lower index);
//     a sign overlapping one already placed moves straight down until it is clear of every
//     placed one, and hides if that takes its rectangle past the bottom of the view.
// The result depends only on the inputs. Place() reuses its buffers: once they have grown to
// the number of signs it allocates nothing.
class PlotSignLayout {
public:
    struct View {
        float width = 0.0f;
        float height = 0.0f;
        float halfWidth = 0.0f;   // of a sign's rectangle, pixels
        float halfHeight = 0.0f;  // of a sign's rectangle, pixels
        float clearOfTop = 0.0f;  // pixels under the view's top where no sign's point may lie
    };
    struct Sign {
        // In: the screen point of the sign's site, whether it is in front of the camera, and
        // whether the site wants a sign at all.
        engine::Vector2 point{0.0f};
        bool inFront = true;
        bool wanted = true;
        // Out: whether it shows, and where its centre goes (point + offset).
        bool shown = false;
        engine::Vector2 offset{0.0f};
    };

    void Place(const View& view, std::vector<Sign>& signs);

private:
    std::vector<int> _order;
    std::vector<engine::Vector2> _placed;
};

}  // namespace Game::UI
