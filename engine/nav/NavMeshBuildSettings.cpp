/*
 * Tests the build settings one rule at a time and stops at the first that fails, so a caller gets
 * one message naming the limit and the value it got. Order matters: the radius and height limits
 * are multiples of the cell sizes, which have by then been shown to be positive and finite.
 * NavMesh::Build runs this before it uses any setting and puts its own prefix in front of the
 * text.
 */
#include "engine/nav/NavMeshBuildSettings.h"

#include <cmath>

#include <fmt/format.h>

namespace engine {

std::string CheckNavMeshBuildSettings(const NavMeshBuildSettings& s) {
    // A NaN fails the comparison by itself, but infinity would pass it, hence the finiteness test.
    const auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
    const auto nonNegative = [](float v) { return std::isfinite(v) && v >= 0.0f; };
    if (!positive(s.cellSize)) return fmt::format("cell size must be > 0 (got {})", s.cellSize);
    if (!positive(s.cellHeight)) return fmt::format("cell height must be > 0 (got {})", s.cellHeight);
    if (!nonNegative(s.agentRadius)) return fmt::format("agent radius must be >= 0 (got {})", s.agentRadius);
    // Recast measures the erosion distance in bytes of half cells.
    if (s.agentRadius >= 127.0f * s.cellSize) {
        return fmt::format("agent radius must be under 127 cell sizes ({} m) (got {})", 127.0f * s.cellSize,
                           s.agentRadius);
    }
    // With the default cell height of 0.1 m the lowest accepted agent height is about 0.3 m.
    if (!positive(s.agentHeight) || s.agentHeight < 3.0f * s.cellHeight) {
        return fmt::format("agent height must be at least 3 cell heights ({} m) (got {})",
                           3.0f * s.cellHeight, s.agentHeight);
    }
    if (!nonNegative(s.agentMaxClimb)) return fmt::format("agent max climb must be >= 0 (got {})", s.agentMaxClimb);
    if (!nonNegative(s.regionMinArea)) return fmt::format("region min area must be >= 0 (got {})", s.regionMinArea);
    if (!nonNegative(s.regionMergeArea)) {
        return fmt::format("region merge area must be >= 0 (got {})", s.regionMergeArea);
    }
    if (!nonNegative(s.contourMaxError)) {
        return fmt::format("contour max error must be >= 0 (got {})", s.contourMaxError);
    }
    if (!nonNegative(s.contourMaxEdgeLength)) {
        return fmt::format("contour max edge length must be >= 0 (got {})", s.contourMaxEdgeLength);
    }
    // The grid mesh never reads this value, yet it is checked there too, so the same settings are
    // refused on either platform.
    if (s.tileCells < 16 || s.tileCells > kNavMaxCellsPerSide) {
        return fmt::format("tile cells must be in [16, {}] (got {})", kNavMaxCellsPerSide, s.tileCells);
    }
    if (s.vertsPerPoly < 3 || s.vertsPerPoly > kNavMaxVertsPerPoly) {
        return fmt::format("verts per poly must be in [3, {}] (got {})", kNavMaxVertsPerPoly, s.vertsPerPoly);
    }
    return {};
}

}  // namespace engine
