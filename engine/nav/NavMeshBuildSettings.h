#pragma once

#include <string>

namespace engine {

// The most cells a mesh spans along either side of the ground.
inline constexpr int kNavMaxCellsPerSide = 2048;
// The most corners of one polygon (Detour's DT_VERTS_PER_POLYGON).
inline constexpr int kNavMaxVertsPerPoly = 6;

// How the walkable area is cut into regions before polygons are made. Watershed gives the
// best polygons for paths; Monotone is the fastest build; Layers sits between the two.
enum class NavPartition { Watershed, Monotone, Layers };

// Parameters of a navigation mesh build. Lengths are in metres, angles in degrees. The
// defaults suit a level of about 60 x 80 m with building footprints of 3-8 m and workers of
// radius 0.35 m: a cell size of under half the agent radius keeps the inflated footprints
// accurate to a few centimetres while the grid stays near 400 x 530 cells.
struct NavMeshBuildSettings {
    float cellSize = 0.15f;    // side of a voxel on the ground plane (x, z); > 0
    float cellHeight = 0.1f;   // height of a voxel (y); > 0

    float agentRadius = 0.35f;  // obstacles and the ground's edge are kept this far away; in [0, 127 cells)
    float agentHeight = 2.0f;   // clearance an agent needs; >= 3 cell heights
    float agentMaxClimb = 0.4f;  // highest step an agent walks up; >= 0

    NavPartition partition = NavPartition::Watershed;
    float regionMinArea = 1.0f;    // m²; smaller islands of walkable ground are dropped
    float regionMergeArea = 9.0f;  // m²; smaller regions are merged into a neighbour if possible

    float contourMaxError = 0.1f;       // how far polygon edges may stray from the voxel outline
    float contourMaxEdgeLength = 12.0f; // long border edges are split; 0 leaves them whole
    int vertsPerPoly = 6;               // in [3, 6]
    // Side of a tile in cells, in [16, 2048]: a change of obstacles rebuilds only the tiles it
    // reaches, each costing about (tileCells + 2 * (agent radius in cells + 3))² cells.
    int tileCells = 48;
};

// The first thing wrong with the settings, or an empty string. Every navigation mesh build
// checks its settings with this, whichever mesh the platform uses.
[[nodiscard]] std::string CheckNavMeshBuildSettings(const NavMeshBuildSettings& settings);

}  // namespace engine
