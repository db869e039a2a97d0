/*
 * Builds a navigation mesh from one flat rectangular ground minus box obstacles, and answers path
 * and nearest-point queries on it. Build checks its input, runs Recast once per tile through
 * BuildTile, loads the results into a Detour mesh and replaces the members only when everything
 * has succeeded. Update reuses the grid that Build stored and redoes just the tiles near changed
 * obstacles. The queries need _query, which exists only while a mesh is built, and they report
 * points at the ground's exact height.
 */
#include "engine/nav/NavMesh.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace engine {

// Detour refuses polygons with more corners than its compile-time limit, so the two constants have
// to change together.
static_assert(kNavMaxVertsPerPoly == DT_VERTS_PER_POLYGON, "the settings check must match Detour");

namespace {

// Detour only visits polygons whose flags share a bit with the filter; every walkable polygon
// carries this one.
constexpr unsigned short WalkableFlag = 0x01;

// Keeps Recast's last error message so that a failed build can say why.
class BuildContext final : public rcContext {
public:
    // Passing false turns off both logging and timers in rcContext; only logging is then turned
    // back on.
    BuildContext() : rcContext(false) { enableLog(true); }

    [[nodiscard]] const std::string& LastError() const { return _lastError; }

protected:
    // Warnings and progress messages are dropped. A later error replaces an earlier one.
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR) {
            _lastError.assign(msg, static_cast<size_t>(std::max(len, 0)));
        }
    }

private:
    std::string _lastError;
};

// The free function is a template argument, so the deleter holds no state and each Recast type is
// paired with its own free call at compile time.
template <typename T, void (*Free)(T*)>
struct RecastDeleter {
    void operator()(T* object) const { Free(object); }
};
using HeightfieldPtr = std::unique_ptr<rcHeightfield, RecastDeleter<rcHeightfield, rcFreeHeightField>>;
using CompactPtr =
    std::unique_ptr<rcCompactHeightfield, RecastDeleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContoursPtr = std::unique_ptr<rcContourSet, RecastDeleter<rcContourSet, rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, RecastDeleter<rcPolyMesh, rcFreePolyMesh>>;
using DetailPtr = std::unique_ptr<rcPolyMeshDetail, RecastDeleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

bool IsFinite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}


// The footprint of `obstacle` grown by `radius`, as a convex octagon (x, y, z triples) that
// contains the rounded rectangle an agent's centre must stay out of: the box widened by the
// radius on each side, with each corner cut along the tangent of the corner's circle.
std::array<float, 8 * 3> InflatedFootprint(const NavObstacle& obstacle, float radius, float y) {
    const float hx = obstacle.halfExtents.x;
    const float hz = obstacle.halfExtents.z;
    // This is radius * tan(22.5 degrees). With radius 0.5 it is about 0.207, so a corner is cut
    // from (hx + 0.5, hz + 0.207) to (hx + 0.207, hz + 0.5). The middle of that edge lies 0.5 from
    // the box corner, just touching the circle.
    const float cut = radius * (std::sqrt(2.0f) - 1.0f);
    // The points run around the outline in order, as Recast needs for a convex polygon. The
    // Vector2's y holds the offset along z.
    const std::array<Vector2, 8> local{{
        {hx + radius, -(hz + cut)}, {hx + radius, hz + cut},
        {hx + cut, hz + radius},    {-(hx + cut), hz + radius},
        {-(hx + radius), hz + cut}, {-(hx + radius), -(hz + cut)},
        {-(hx + cut), -(hz + radius)}, {hx + cut, -(hz + radius)},
    }};
    const Quaternion yaw = glm::angleAxis(glm::radians(obstacle.yawDegrees), Axis::Up);
    std::array<float, 8 * 3> verts{};
    for (size_t i = 0; i < local.size(); ++i) {
        const Vector3 world = obstacle.center + yaw * Vector3{local[i].x, 0.0f, local[i].y};
        verts[i * 3 + 0] = world.x;
        // The footprint is flat: the obstacle's vertical range is passed to Recast separately, as
        // bottom and top.
        verts[i * 3 + 1] = y;
        verts[i * 3 + 2] = world.z;
    }
    return verts;
}

// Returns false so that a caller can report and leave in one statement. A null error means the
// caller does not want the text.
bool Fail(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
    return false;
}

// Recast may have logged nothing, for instance when an allocation returned null; the message then
// stands without brackets.
std::string WithReason(std::string what, const BuildContext& context) {
    if (context.LastError().empty()) {
        return what;
    }
    return fmt::format("{} ({})", what, context.LastError());
}

}  // namespace

// Detour objects come from Detour's own allocator, so they have to go back through its free
// functions rather than delete.
void NavMesh::MeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
void NavMesh::QueryDeleter::operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }

NavMesh::NavMesh() = default;
NavMesh::~NavMesh() = default;

// The query points at the dtNavMesh object itself, which stays at its address when the owning
// pointers move, so the pair keeps working. The plain counters are only copied by a move and are
// zeroed by hand to leave the source unbuilt.
NavMesh::NavMesh(NavMesh&& other) noexcept
    : _mesh(std::move(other._mesh)),
      _query(std::move(other._query)),
      _tiles(std::move(other._tiles)),
      _tilePolygons(std::move(other._tilePolygons)),
      _queryNodes(other._queryNodes),
      _groundY(other._groundY),
      _polygonCount(other._polygonCount),
      _queryExtents(other._queryExtents) {
    other._polygonCount = 0;
    other._queryNodes = 0;
}

NavMesh& NavMesh::operator=(NavMesh&& other) noexcept {
    // Without this test, assigning a mesh to itself would clear it before anything was moved.
    if (this != &other) {
        Clear();
        _mesh = std::move(other._mesh);
        _query = std::move(other._query);
        _tiles = std::move(other._tiles);
        _tilePolygons = std::move(other._tilePolygons);
        _groundY = other._groundY;
        _polygonCount = other._polygonCount;
        _queryNodes = other._queryNodes;
        _queryExtents = other._queryExtents;
        other._polygonCount = 0;
        other._queryNodes = 0;
        // Leaves the source in the same state as a mesh that was cleared, including the vector,
        // whose content after a move is unspecified.
        other.Clear();
    }
    return *this;
}

// The query goes first because it refers to the mesh. The query extents are kept, so a caller's
// setting survives a rebuild.
void NavMesh::Clear() {
    _query.reset();
    _mesh.reset();
    _tiles.reset();
    _tilePolygons.clear();
    _polygonCount = 0;
    _queryNodes = 0;
}

// Build sets the query last and Clear drops it first, so a query implies a mesh behind it.
bool NavMesh::IsBuilt() const { return _query != nullptr; }

int NavMesh::PolygonCount() const { return _polygonCount; }

// Keeps the search box from being empty or inverted: (2, -1, infinity) becomes (2, 0.01, 0.01).
void NavMesh::SetQueryExtents(Vector3 halfExtents) {
    constexpr float minExtent = 0.01f;
    for (int i = 0; i < 3; ++i) {
        _queryExtents[i] = std::isfinite(halfExtents[i]) ? std::max(halfExtents[i], minExtent) : minExtent;
    }
}

namespace {

// Returns an empty string when the input is usable, otherwise the first problem found. Build and
// Update share it.
std::string CheckGroundAndObstacles(Vector2 groundMin, Vector2 groundMax, float groundY,
                                    std::span<const NavObstacle> obstacles) {
    if (!std::isfinite(groundMin.x) || !std::isfinite(groundMin.y) || !std::isfinite(groundMax.x) ||
        !std::isfinite(groundMax.y) || !std::isfinite(groundY)) {
        return "navmesh ground: bounds and height must be finite numbers";
    }
    // Equal bounds are refused too, since a ground without area has no cells.
    if (!(groundMin.x < groundMax.x) || !(groundMin.y < groundMax.y)) {
        return fmt::format("navmesh ground: min ({}, {}) must be below max ({}, {}) on x and z", groundMin.x,
                           groundMin.y, groundMax.x, groundMax.y);
    }
    for (size_t i = 0; i < obstacles.size(); ++i) {
        const NavObstacle& o = obstacles[i];
        if (!IsFinite(o.center) || !IsFinite(o.halfExtents) || !std::isfinite(o.yawDegrees)) {
            return fmt::format("navmesh obstacle {}: center, half extents and yaw must be finite", i);
        }
        // Zero is allowed: a box without width still keeps agents away, because its footprint is
        // grown by the clearance.
        if (o.halfExtents.x < 0.0f || o.halfExtents.y < 0.0f || o.halfExtents.z < 0.0f) {
            return fmt::format("navmesh obstacle {}: half extents must be >= 0 (got {}, {}, {})", i, o.halfExtents.x,
                               o.halfExtents.y, o.halfExtents.z);
        }
    }
    return {};
}

constexpr const char* NoGroundLeft = "navmesh build: no walkable ground is left (the obstacles and the agent radius cover it)";

// The smallest number of bits that can tell `count` values apart: 1 gives 0, 5 gives 3 and 16
// gives 4.
int BitsFor(int count) {
    int bits = 0;
    while ((1 << bits) < count) ++bits;
    return bits;
}

}  // namespace

// One tile's Detour data (owned until the mesh takes it) and its polygon count.
struct NavMesh::TileData {
    // Null when the tile has no polygons, and again once the mesh has taken the buffer.
    unsigned char* data = nullptr;
    int size = 0;
    int polygons = 0;
    TileData() = default;
    // The source gives up its buffer, so only one of the two frees it.
    TileData(TileData&& other) noexcept : data(other.data), size(other.size), polygons(other.polygons) {
        other.data = nullptr;
    }
    TileData& operator=(TileData&& other) noexcept {
        // The old buffer moves to `other`, whose destructor frees it.
        std::swap(data, other.data);
        size = other.size;
        polygons = other.polygons;
        return *this;
    }
    TileData(const TileData&) = delete;
    TileData& operator=(const TileData&) = delete;
    ~TileData() {
        // Detour allocated the buffer with dtAlloc, so dtFree is its counterpart.
        if (data) dtFree(data);
    }
};

// Builds the data for the tile at column tx and row ty, where ty counts along world z. True with
// out.data null means an empty tile, which is a normal result; false means an error. It works only
// on its arguments and leaves the mesh alone, which lets Update build every tile before it changes
// anything.
bool NavMesh::BuildTile(const TileGrid& grid, int tx, int ty, std::span<const NavObstacle> obstacles, TileData& out,
                        std::string* error) const {
    const NavMeshBuildSettings& settings = grid.settings;
    const float cs = settings.cellSize;
    const float ch = settings.cellHeight;
    // Sizes become whole cells, rounded to the cautious side: height and radius up, climb down.
    // With a cell height of 0.2, a height of 1.9 becomes 10 cells and a climb of 0.5 becomes 2;
    // with a cell size of 0.3, a radius of 0.5 becomes 2.
    const int walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / ch));
    const int walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / ch));
    const int walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cs));
    const int border = grid.border;
    const int side = grid.tileCells + 2 * border;
    // The tile's cells and a border of cells around them, so that erosion, regions and contours
    // near the tile's edge see the same neighbourhood as one big grid would.
    const float bmin[3] = {grid.origin.x + static_cast<float>(tx * grid.tileCells - border) * cs, grid.origin.y,
                           grid.origin.z + static_cast<float>(ty * grid.tileCells - border) * cs};
    const float bmax[3] = {bmin[0] + static_cast<float>(side) * cs, grid.top, bmin[2] + static_cast<float>(side) * cs};
    BuildContext context;

    HeightfieldPtr solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&context, *solid, side, side, bmin, bmax, cs, ch)) {
        return Fail(error, WithReason("navmesh build: out of memory for the heightfield", context));
    }
    // The ground: two triangles, clipped to the tile by Recast. Nothing else is rasterised, so
    // Recast's span filters (ledges, low ceilings, steps) have nothing to find and are skipped;
    // the ledge filter would even cut a cell off the ground's outer edge.
    const float verts[4 * 3] = {
        grid.groundMin.x, grid.groundY, grid.groundMin.y, grid.groundMin.x, grid.groundY, grid.groundMax.y,
        grid.groundMax.x, grid.groundY, grid.groundMax.y, grid.groundMax.x, grid.groundY, grid.groundMin.y,
    };
    const int tris[2 * 3] = {0, 1, 2, 0, 2, 3};
    // The areas are set directly instead of being derived from the slope, since the ground is
    // flat.
    const unsigned char areas[2] = {RC_WALKABLE_AREA, RC_WALKABLE_AREA};
    if (!rcRasterizeTriangles(&context, verts, 4, tris, areas, 2, *solid, walkableClimb)) {
        return Fail(error, WithReason("navmesh build: could not rasterise the ground", context));
    }

    CompactPtr compact(rcAllocCompactHeightfield());
    if (!compact || !rcBuildCompactHeightfield(&context, walkableHeight, walkableClimb, *solid, *compact)) {
        return Fail(error, WithReason("navmesh build: could not build the compact heightfield", context));
    }
    // The compact heightfield replaces the solid one, so its memory is released early.
    solid.reset();
    // Starts from an empty tile, so the early returns below report no data and no polygons.
    out = TileData();
    if (compact->spanCount == 0) return true;  // the tile lies off the ground
    // Erosion keeps agents off the ground's outer edge. It runs before the obstacles are cut
    // out because their footprints are already inflated by the radius.
    if (walkableRadius > 0 && !rcErodeWalkableArea(&context, walkableRadius, *compact)) {
        return Fail(error, WithReason("navmesh build: could not erode the walkable area", context));
    }
    // A box blocks the spans whose floor lies between (box bottom - agent height) and box top;
    // the cell height of slack on each side absorbs the floor's quantisation. Only cells whose
    // centre falls inside the footprint are cut out, so it grows by half a cell beyond the agent
    // radius; with contour simplification that keeps paths about the radius clear.
    const float clearance = settings.agentRadius + 0.5f * cs;
    for (const NavObstacle& obstacle : obstacles) {
        // Example with ground at 0, agent height 2 and cell height 0.2: a box from 0 to 2 blocks
        // floors between -2.2 and 2.2, so the ground is cut. A box from 3 to 5 blocks from 0.8
        // upwards, so agents walk beneath it.
        const float bottom = obstacle.center.y - obstacle.halfExtents.y - settings.agentHeight - ch;
        const float top = obstacle.center.y + obstacle.halfExtents.y + ch;
        const std::array<float, 8 * 3> footprint = InflatedFootprint(obstacle, clearance, grid.groundY);
        rcMarkConvexPolyArea(&context, footprint.data(), 8, bottom, top, RC_NULL_AREA, *compact);
    }

    // Square metres become cell counts, rounded down: 2 square metres at a cell size of 0.25 are
    // 32 cells.
    const int minRegionArea = static_cast<int>(settings.regionMinArea / (cs * cs));
    const int mergeRegionArea = static_cast<int>(settings.regionMergeArea / (cs * cs));
    // Starts false, so a partition value that no case handles is reported as a failure.
    bool regionsBuilt = false;
    switch (settings.partition) {
        case NavPartition::Watershed:
            // Watershed regions grow from the distance field, so it has to be built first; the
            // other two methods do without it.
            regionsBuilt = rcBuildDistanceField(&context, *compact) &&
                           rcBuildRegions(&context, *compact, border, minRegionArea, mergeRegionArea);
            break;
        case NavPartition::Monotone:
            regionsBuilt = rcBuildRegionsMonotone(&context, *compact, border, minRegionArea, mergeRegionArea);
            break;
        case NavPartition::Layers:
            regionsBuilt = rcBuildLayerRegions(&context, *compact, border, minRegionArea);
            break;
    }
    if (!regionsBuilt) {
        return Fail(error, WithReason("navmesh build: could not build regions", context));
    }

    ContoursPtr contours(rcAllocContourSet());
    // A length shorter than one cell becomes 0, which tells Recast not to split long edges.
    const int maxEdgeLength = static_cast<int>(settings.contourMaxEdgeLength / cs);
    if (!contours || !rcBuildContours(&context, *compact, settings.contourMaxError / cs, maxEdgeLength, *contours)) {
        return Fail(error, WithReason("navmesh build: could not build contours", context));
    }
    if (contours->nconts == 0) return true;  // obstacles cover this tile
    PolyMeshPtr polyMesh(rcAllocPolyMesh());
    if (!polyMesh || !rcBuildPolyMesh(&context, *contours, settings.vertsPerPoly, *polyMesh)) {
        return Fail(error, WithReason("navmesh build: could not build polygons", context));
    }
    // No polygons is the same normal, empty result as no contours.
    if (polyMesh->npolys == 0) return true;
    // Vertex indices are 16 bits wide and 0xffff marks an unused slot. Checking here gives a
    // clearer message than Detour's plain refusal.
    if (polyMesh->nverts >= 0xffff) {
        return Fail(error, fmt::format("navmesh build: {} vertices are too many for one tile "
                                       "(use a larger cell size or contour error)",
                                       polyMesh->nverts));
    }
    // The ground is one plane, so height samples never add detail vertices; a coarse spacing
    // keeps their cost low. A spacing of 0 would skip them but hangs or crashes Recast 1.5.
    constexpr float detailSampleSpacing = 1.0f;
    DetailPtr detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&context, *polyMesh, *compact, detailSampleSpacing, ch, *detail)) {
        return Fail(error, WithReason("navmesh build: could not build the detail mesh", context));
    }
    compact.reset();
    contours.reset();

    // Recast leaves the flags for the caller to fill. A polygon with flag 0 is skipped by the
    // filters in FindPath and NearestPoint.
    for (int i = 0; i < polyMesh->npolys; ++i) {
        polyMesh->flags[i] = polyMesh->areas[i] == RC_WALKABLE_AREA ? WalkableFlag : 0;
    }

    // The parameters only point into polyMesh and detail, so both must stay alive until
    // dtCreateNavMeshData has copied them into one buffer.
    dtNavMeshCreateParams params{};
    params.verts = polyMesh->verts;
    params.vertCount = polyMesh->nverts;
    params.polys = polyMesh->polys;
    params.polyAreas = polyMesh->areas;
    params.polyFlags = polyMesh->flags;
    params.polyCount = polyMesh->npolys;
    params.nvp = polyMesh->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // Detour takes these three in metres, unlike the cell counts given to Recast above.
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentMaxClimb;
    // Update looks the tile up again by this column, row and layer.
    params.tileX = tx;
    params.tileY = ty;
    params.tileLayer = 0;
    // Recast has already trimmed the border from these bounds, so they describe the tile itself
    // and line up with its neighbours.
    rcVcopy(params.bmin, polyMesh->bmin);
    rcVcopy(params.bmax, polyMesh->bmax);
    params.cs = cs;
    params.ch = ch;
    params.buildBvTree = true;

    if (!dtCreateNavMeshData(&params, &out.data, &out.size)) {
        // Leaves nothing for the TileData destructor to free after a failure.
        out.data = nullptr;
        return Fail(error, "navmesh build: Detour refused the polygon mesh");
    }
    out.polygons = polyMesh->npolys;
    return true;
}

// Replaces the mesh completely or not at all: each failure returns before Clear, so an earlier
// mesh keeps answering queries.
bool NavMesh::Build(const NavMeshBuildSettings& settings, Vector2 groundMin, Vector2 groundMax,
                    float groundY, std::span<const NavObstacle> obstacles, std::string* error) {
    if (std::string problem = CheckNavMeshBuildSettings(settings); !problem.empty()) {
        return Fail(error, "navmesh settings: " + problem);
    }
    if (std::string problem = CheckGroundAndObstacles(groundMin, groundMax, groundY, obstacles); !problem.empty()) {
        return Fail(error, problem);
    }

    const float cs = settings.cellSize;
    const float ch = settings.cellHeight;
    // The grid covers the whole ground, overhanging its far edges by less than a cell; it spans
    // a little below the ground and the agent's clearance above it.
    const double columns = std::ceil((static_cast<double>(groundMax.x) - groundMin.x) / cs);
    const double rows = std::ceil((static_cast<double>(groundMax.y) - groundMin.y) / cs);
    if (columns > kNavMaxCellsPerSide || rows > kNavMaxCellsPerSide) {
        return Fail(error, fmt::format("navmesh ground: {} x {} m at cell size {} m needs {} x {} cells; "
                                       "the limit is {} a side (use a larger cell size)",
                                       groundMax.x - groundMin.x, groundMax.y - groundMin.y, cs, columns, rows,
                                       kNavMaxCellsPerSide));
    }
    TileGrid grid;
    grid.settings = settings;
    grid.groundMin = groundMin;
    grid.groundMax = groundMax;
    grid.groundY = groundY;
    grid.origin = {groundMin.x, groundY - 2.0f * ch, groundMin.y};
    grid.top = groundY + settings.agentHeight + 2.0f * ch;
    grid.tileCells = settings.tileCells;
    // Erosion reaches in from the grid's edge by the radius in cells, so the border has to be
    // wider than that. A radius of 0.5 with cells of 0.25 gives 2 + 3 = 5.
    grid.border = static_cast<int>(std::ceil(settings.agentRadius / cs)) + 3;
    const int width = std::max(static_cast<int>(columns), 1);
    const int height = std::max(static_cast<int>(rows), 1);
    // Division rounded up: 100 cells in tiles of 64 give (100 + 63) / 64 = 2 tiles.
    grid.tilesX = (width + grid.tileCells - 1) / grid.tileCells;
    grid.tilesZ = (height + grid.tileCells - 1) / grid.tileCells;

    // Stored row by row, with index tz * tilesX + tx. _tilePolygons and Update rely on the same
    // order.
    std::vector<TileData> tiles(static_cast<size_t>(grid.tilesX * grid.tilesZ));
    int polygons = 0;
    for (int tz = 0; tz < grid.tilesZ; ++tz) {
        for (int tx = 0; tx < grid.tilesX; ++tx) {
            TileData& tile = tiles[static_cast<size_t>(tz * grid.tilesX + tx)];
            if (!BuildTile(grid, tx, tz, obstacles, tile, error)) return false;
            polygons += tile.polygons;
        }
    }
    if (polygons == 0) return Fail(error, NoGroundLeft);

    // Tile and polygon numbers share 22 bits of a Detour polygon reference. Five tiles need 3 bits
    // and leave 19, or 524288 polygons a tile; at the limit of 14 bits, 8 are left for 256
    // polygons.
    const int tileBits = BitsFor(grid.tilesX * grid.tilesZ);
    if (tileBits > 14) return Fail(error, "navmesh build: too many tiles (use a larger tile)");
    dtNavMeshParams meshParams{};
    // Passes the vector as three consecutive floats. Detour has to use the grid's origin and tile
    // size, or tile columns and rows would not match world positions.
    rcVcopy(meshParams.orig, &grid.origin.x);
    meshParams.tileWidth = static_cast<float>(grid.tileCells) * cs;
    meshParams.tileHeight = static_cast<float>(grid.tileCells) * cs;
    meshParams.maxTiles = grid.tilesX * grid.tilesZ;
    meshParams.maxPolys = 1 << (22 - tileBits);
    std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&meshParams))) {
        return Fail(error, "navmesh build: out of memory for the Detour mesh");
    }
    std::vector<int> tilePolygons(tiles.size(), 0);
    for (size_t i = 0; i < tiles.size(); ++i) {
        TileData& tile = tiles[i];
        // An empty tile gets no Detour tile, and its polygon count stays 0.
        if (!tile.data) continue;
        if (tile.polygons >= meshParams.maxPolys) return Fail(error, "navmesh build: too many polygons in a tile");
        // On success the mesh owns the data and frees it with the tile.
        if (dtStatusFailed(mesh->addTile(tile.data, tile.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            return Fail(error, "navmesh build: Detour could not load a tile");
        }
        // Otherwise the TileData destructor would free memory that the mesh now holds.
        tile.data = nullptr;
        tilePolygons[i] = tile.polygons;
    }
    // Declared after the mesh, so on a failed return it is destroyed before the mesh it refers to.
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    const int nodes = QueryNodesFor(polygons);
    if (!InitQuery(mesh.get(), nodes, query)) return Fail(error, "navmesh build: could not set up path queries");

    // Nothing below can report an error, so this is the point where the old mesh is given up.
    Clear();
    _tiles = std::make_unique<TileGrid>(grid);
    _tilePolygons = std::move(tilePolygons);
    _polygonCount = polygons;
    _queryNodes = nodes;
    _groundY = groundY;
    _mesh = std::move(mesh);
    _query = std::move(query);
    return true;
}

// Examples: 100 polygons give the minimum of 256 nodes, 1000 give 2000, and 40000 are capped at
// 65535, the most that Detour's 16-bit node index allows.
int NavMesh::QueryNodesFor(int polygons) {
    // One search node per polygon, with room to grow, so A* never runs out of nodes.
    return std::clamp(2 * polygons, 256, 65535);
}

// On failure `query` may hold an object that is not usable, so callers pass a local and move it
// into _query only on success.
bool NavMesh::InitQuery(dtNavMesh* mesh, int nodes, std::unique_ptr<dtNavMeshQuery, QueryDeleter>& query) {
    query.reset(dtAllocNavMeshQuery());
    return query && !dtStatusFailed(query->init(mesh, nodes));
}

// `obstacles` is the full current set that tiles are rebuilt from, while `changed` only selects
// the tiles. A moved obstacle therefore has to be in `changed` at both its old and its new place,
// or the old hole stays.
bool NavMesh::Update(std::span<const NavObstacle> obstacles, std::span<const NavObstacle> changed, std::string* error) {
    if (!IsBuilt() || !_tiles) return Fail(error, "navmesh update: there is no mesh to update");
    const TileGrid& grid = *_tiles;
    if (std::string problem = CheckGroundAndObstacles(grid.groundMin, grid.groundMax, grid.groundY, obstacles);
        !problem.empty()) {
        return Fail(error, problem);
    }
    if (std::string problem = CheckGroundAndObstacles(grid.groundMin, grid.groundMax, grid.groundY, changed);
        !problem.empty()) {
        return Fail(error, problem);
    }
    // The tiles whose cells, border included, an old or new footprint reaches.
    const float cs = grid.settings.cellSize;
    const float clearance = grid.settings.agentRadius + 0.5f * cs;
    // A tile's build also reads its border cells, so a footprint outside the tile can still alter
    // it. One more cell covers rounding; a border of 5 with 0.25 m cells gives 1.5 m.
    const float reach = static_cast<float>(grid.border + 1) * cs;
    const float tileSize = static_cast<float>(grid.tileCells) * cs;
    std::vector<char> touched(static_cast<size_t>(grid.tilesX * grid.tilesZ), 0);
    for (const NavObstacle& obstacle : changed) {
        const std::array<float, 8 * 3> footprint = InflatedFootprint(obstacle, clearance, grid.groundY);
        // Box around the footprint in x and z, which also covers a turned obstacle.
        float lo[2] = {footprint[0], footprint[2]};
        float hi[2] = {footprint[0], footprint[2]};
        for (size_t i = 1; i < 8; ++i) {
            lo[0] = std::min(lo[0], footprint[i * 3]);
            hi[0] = std::max(hi[0], footprint[i * 3]);
            lo[1] = std::min(lo[1], footprint[i * 3 + 2]);
            hi[1] = std::max(hi[1], footprint[i * 3 + 2]);
        }
        // Clamping comes before the cast, so far-off values cannot overflow the int. With 16 m
        // tiles and two columns, -3 m gives tile 0 and 40 m gives tile 1. An obstacle off the
        // ground thus costs a rebuild of an edge tile but changes nothing else.
        const auto tileOf = [&](float v, float origin, int count) {
            const double t = std::floor((static_cast<double>(v) - origin) / tileSize);
            return static_cast<int>(std::clamp(t, 0.0, static_cast<double>(count - 1)));
        };
        const int x0 = tileOf(lo[0] - reach, grid.origin.x, grid.tilesX);
        const int x1 = tileOf(hi[0] + reach, grid.origin.x, grid.tilesX);
        const int z0 = tileOf(lo[1] - reach, grid.origin.z, grid.tilesZ);
        const int z1 = tileOf(hi[1] + reach, grid.origin.z, grid.tilesZ);
        for (int tz = z0; tz <= z1; ++tz) {
            for (int tx = x0; tx <= x1; ++tx) touched[static_cast<size_t>(tz * grid.tilesX + tx)] = 1;
        }
    }
    // Every touched tile is built before the mesh changes, so a failure leaves it as it was.
    std::vector<std::pair<size_t, TileData>> rebuilt;
    // Starts from the present total and adds only differences: a tile going from 12 polygons to 9
    // lowers it by 3.
    int polygons = _polygonCount;
    for (size_t i = 0; i < touched.size(); ++i) {
        if (!touched[i]) continue;
        TileData tile;
        if (!BuildTile(grid, static_cast<int>(i) % grid.tilesX, static_cast<int>(i) / grid.tilesX, obstacles, tile,
                       error)) {
            return false;
        }
        polygons += tile.polygons - _tilePolygons[i];
        rebuilt.emplace_back(i, std::move(tile));
    }
    // Checked while the old tiles are still in place, so the previous mesh stays in use.
    if (polygons == 0) return Fail(error, NoGroundLeft);
    for (auto& [i, tile] : rebuilt) {
        const int tx = static_cast<int>(i) % grid.tilesX;
        const int tz = static_cast<int>(i) / grid.tilesX;
        // Detour refuses a tile where one already stands, so the old one goes first. The mesh owns
        // that tile's data and frees it, so no buffer is asked back.
        if (const dtTileRef old = _mesh->getTileRefAt(tx, tz, 0); old != 0) _mesh->removeTile(old, nullptr, nullptr);
        // Holds for a tile that is now empty and is skipped by the next line.
        _tilePolygons[i] = 0;
        if (!tile.data) continue;
        if (dtStatusFailed(_mesh->addTile(tile.data, tile.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            // Some tiles may already be replaced, so the mesh is dropped and needs a new Build.
            // This also frees the grid that `grid` refers to, so nothing may read it afterwards.
            Clear();
            return Fail(error, "navmesh update: Detour could not load a tile");
        }
        tile.data = nullptr;
        _tilePolygons[i] = tile.polygons;
    }
    _polygonCount = polygons;
    // A query keeps node references into the mesh's tiles: start it afresh on the new tiles.
    const int nodes = std::max(_queryNodes, QueryNodesFor(polygons));
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    if (!InitQuery(_mesh.get(), nodes, query)) {
        Clear();
        return Fail(error, "navmesh update: could not set up path queries");
    }
    _query = std::move(query);
    _queryNodes = nodes;
    return true;
}

// The list is cleared first, so false goes with an empty list. Both ends are moved to the nearest
// walkable point within the query extents before the search.
bool NavMesh::FindPath(Vector3 start, Vector3 end, std::vector<Vector3>& corners) const {
    corners.clear();
    if (!IsBuilt()) {
        return false;
    }
    dtQueryFilter filter;
    filter.setIncludeFlags(WalkableFlag);
    const float* extents = &_queryExtents.x;

    dtPolyRef startRef = 0;
    dtPolyRef endRef = 0;
    float startOnMesh[3];
    float endOnMesh[3];
    // The search can succeed without finding a polygon; a reference of 0 shows that case.
    if (dtStatusFailed(_query->findNearestPoly(&start.x, extents, &filter, &startRef, startOnMesh)) ||
        startRef == 0) {
        return false;
    }
    if (dtStatusFailed(_query->findNearestPoly(&end.x, extents, &filter, &endRef, endOnMesh)) || endRef == 0) {
        return false;
    }

    // A route through more than MaxPathPolygons polygons is cut short, so its last entry is not
    // endRef and the path counts as failed.
    std::array<dtPolyRef, MaxPathPolygons> polys;
    int polyCount = 0;
    const dtStatus pathStatus =
        _query->findPath(startRef, endRef, startOnMesh, endOnMesh, &filter, polys.data(), &polyCount, MaxPathPolygons);
    // A partial corridor ends short of the end's polygon: the two ends are not connected.
    if (dtStatusFailed(pathStatus) || polyCount == 0 || polys[static_cast<size_t>(polyCount - 1)] != endRef) {
        return false;
    }

    // A corridor of n polygons has n - 1 shared edges, each giving at most one corner, plus start
    // and end: 3 polygons need up to 4 points.
    std::array<float, (MaxPathPolygons + 1) * 3> points;
    int pointCount = 0;
    if (dtStatusFailed(_query->findStraightPath(startOnMesh, endOnMesh, polys.data(), polyCount, points.data(),
                                                nullptr, nullptr, &pointCount, MaxPathPolygons + 1)) ||
        pointCount == 0) {
        return false;
    }
    corners.reserve(static_cast<size_t>(pointCount));
    for (int i = 0; i < pointCount; ++i) {
        const float* p = &points[static_cast<size_t>(i) * 3];
        // Mesh heights are rounded to the cell height, so the exact ground height is used instead.
        corners.emplace_back(p[0], _groundY, p[2]);
    }
    return true;
}

// Empty both when no mesh is built and when nothing walkable lies within the query extents around
// the point.
std::optional<Vector3> NavMesh::NearestPoint(Vector3 point) const {
    if (!IsBuilt()) {
        return std::nullopt;
    }
    dtQueryFilter filter;
    filter.setIncludeFlags(WalkableFlag);
    dtPolyRef ref = 0;
    float onMesh[3];
    if (dtStatusFailed(_query->findNearestPoly(&point.x, &_queryExtents.x, &filter, &ref, onMesh)) || ref == 0) {
        return std::nullopt;
    }
    return Vector3{onMesh[0], _groundY, onMesh[2]};
}

}  // namespace engine
