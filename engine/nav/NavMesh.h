#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavObstacle.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace engine {

// The walkable ground of a level and the paths across it (Recast builds it, Detour answers
// queries). The ground is one flat rectangle; obstacles are boxes cut out of it, inflated by
// the agent radius so that an agent's centre following a path keeps its body clear. The
// ground's outer edge is pulled in by the same radius.
//
// The mesh is a grid of square Detour tiles (NavMeshBuildSettings::tileCells cells a side),
// each built from its cells and a border around them, so a change to the obstacles rebuilds
// only the tiles it reaches (Update). It owns its Detour objects and frees them when rebuilt,
// cleared, moved from or destroyed. Queries are not thread-safe (the game is single-threaded).
// No call throws; failures are return values.
class NavMesh {
public:
    // Half size of the box searched around a query point for the nearest walkable ground, in
    // metres. It reaches the edge of the largest footprint from its centre, and far above and
    // below the ground.
    static constexpr Vector3 DefaultQueryExtents{6.0f, 10.0f, 6.0f};
    // Longest corridor a path may cross, in polygons; a longer one reads as "no path".
    static constexpr int MaxPathPolygons = 1024;

    NavMesh();
    ~NavMesh();
    NavMesh(NavMesh&& other) noexcept;
    NavMesh& operator=(NavMesh&& other) noexcept;
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Builds the mesh for the ground rectangle groundMin..groundMax (x, z in metres) at height
    // groundY with the given obstacles, replacing the mesh built before. Obstacles outside the
    // ground are harmless. On failure returns false, writes the reason to *error (when given)
    // and keeps the mesh built before untouched. Fails on invalid settings, an empty or
    // non-finite ground, a non-finite obstacle or a negative half extent, a ground too large
    // for the cell size (over 2048 cells a side), or obstacles that leave no walkable ground.
    [[nodiscard]] bool Build(const NavMeshBuildSettings& settings, Vector2 groundMin,
                             Vector2 groundMax, float groundY,
                             std::span<const NavObstacle> obstacles, std::string* error = nullptr);

    // Brings a built mesh up to date with `obstacles` (the whole new list) by rebuilding only
    // the tiles that the footprints in `changed` reach; `changed` holds every obstacle removed
    // or added since the last build or update (an obstacle that moved is both). The ground and
    // settings stay those of the last Build. The result is the mesh Build would give for
    // `obstacles`. On failure returns false with the reason, and the mesh stays as it was
    // (after an out-of-memory in Detour itself it is cleared).
    [[nodiscard]] bool Update(std::span<const NavObstacle> obstacles, std::span<const NavObstacle> changed,
                              std::string* error = nullptr);

    // Forgets the mesh; IsBuilt() is false afterwards.
    void Clear();

    [[nodiscard]] bool IsBuilt() const;

    // The shortest walkable path from start to end as the corners of a polyline, written to
    // `corners` (its old content is discarded). The first corner is start and the last is end,
    // each moved to the nearest walkable point when it lies off the mesh (inside an inflated
    // obstacle, say). Every corner lies on the ground plane (y = groundY). Returns false and
    // leaves `corners` empty when the mesh is not built, either end has no walkable ground
    // within QueryExtents(), or the two ends are not connected.
    bool FindPath(Vector3 start, Vector3 end, std::vector<Vector3>& corners) const;

    // The walkable point nearest to `point` (on the ground plane), or nothing when the mesh is
    // not built or no walkable ground lies within QueryExtents() of the point.
    [[nodiscard]] std::optional<Vector3> NearestPoint(Vector3 point) const;

    [[nodiscard]] Vector3 QueryExtents() const { return _queryExtents; }
    // Half extents in metres; components are clamped to at least one centimetre.
    void SetQueryExtents(Vector3 halfExtents);

    // Number of polygons in the mesh (0 when not built); for statistics and tests.
    [[nodiscard]] int PolygonCount() const;

private:
#if SANDFORGE_NAV_GRID
    // Builds without Recast (the browser's) walk a grid of cells instead: NavMeshGrid.cpp.
    struct Grid;
    struct GridDeleter {
        void operator()(Grid* grid) const;
    };
    std::unique_ptr<Grid, GridDeleter> _grid;
#else
    struct MeshDeleter {
        void operator()(dtNavMesh* mesh) const;
    };
    struct QueryDeleter {
        void operator()(dtNavMeshQuery* query) const;
    };

    // What a tile is built from: the settings, the ground and the tile grid of the last Build.
    struct TileGrid {
        NavMeshBuildSettings settings;
        Vector2 groundMin{0.0f};
        Vector2 groundMax{0.0f};
        float groundY = 0.0f;
        Vector3 origin{0.0f};  // the grid's lowest corner
        float top = 0.0f;      // the grid's highest y
        int tileCells = 0;
        int border = 0;  // cells around a tile that its build also sees
        int tilesX = 0;
        int tilesZ = 0;
    };
    struct TileData;

    bool BuildTile(const TileGrid& grid, int tx, int tz, std::span<const NavObstacle> obstacles, TileData& out,
                   std::string* error) const;
    static int QueryNodesFor(int polygons);
    static bool InitQuery(dtNavMesh* mesh, int nodes, std::unique_ptr<dtNavMeshQuery, QueryDeleter>& query);

    // Declared before _query: the query points into the mesh and must go first.
    std::unique_ptr<dtNavMesh, MeshDeleter> _mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> _query;
    std::unique_ptr<TileGrid> _tiles;
    std::vector<int> _tilePolygons;  // per tile, row by row
    int _queryNodes = 0;
#endif
    float _groundY = 0.0f;
    int _polygonCount = 0;
    Vector3 _queryExtents = DefaultQueryExtents;
};

}  // namespace engine
