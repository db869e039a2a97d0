// NavMesh for builds without Recast: the ground as a grid of square cells, a cell walkable when
// its centre keeps the agent radius from the ground's edge and from every inflated obstacle;
// paths by A* over the cells (8 neighbours, no corner cutting), pulled straight wherever the
// segment between two corners stays on walkable cells. The promises of NavMesh.h hold.
#if SANDFORGE_NAV_GRID

#include "engine/nav/NavMesh.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace engine {

namespace {


bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Returns false in every case so that a caller can report and leave in one statement; without an
// error string the message is dropped.
bool Fail(std::string* error, std::string message) {
    if (error != nullptr) *error = std::move(message);
    return false;
}

}  // namespace

// One finished grid and the inputs that made it. Build fills a new one completely before NavMesh
// takes ownership, and the queries only read it.
struct NavMesh::Grid {
    // What the grid was built from, for Update.
    NavMeshBuildSettings settings;
    Vector2 groundMin{0.0f};
    Vector2 groundMax{0.0f};
    float groundY = 0.0f;
    // Equal to groundMin, the low corner of cell (0, 0). In the Vector2 values here, y holds the
    // world's z.
    Vector2 origin{0.0f};
    float cell = 1.0f;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> walkable;  // row-major, z rows of x cells

    // Cells outside the grid count as blocked, so callers can pass neighbours or points beyond the
    // edge without a bounds check of their own.
    [[nodiscard]] bool Walkable(int x, int z) const {
        return x >= 0 && z >= 0 && x < width && z < height && walkable[static_cast<size_t>(z * width + x)] != 0;
    }
    [[nodiscard]] Vector2 Centre(int x, int z) const {
        return {origin.x + (static_cast<float>(x) + 0.5f) * cell, origin.y + (static_cast<float>(z) + 0.5f) * cell};
    }
    // Floor rather than a plain cast, which rounds towards zero: a point 0.05 m left of the origin
    // with 0.15 m cells gives -0.33, which must become cell -1 and not cell 0.
    [[nodiscard]] int CellX(float x) const { return static_cast<int>(std::floor((x - origin.x) / cell)); }
    [[nodiscard]] int CellZ(float z) const { return static_cast<int>(std::floor((z - origin.y) / cell)); }

    // The walkable point nearest to (x, z) within the half extents: the point itself on a
    // walkable cell, else the nearest walkable cell's centre.
    [[nodiscard]] std::optional<Vector2> Nearest(Vector2 p, Vector2 extents) const {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
        const float limitX = static_cast<float>(width) * cell + extents.x;
        const float limitZ = static_cast<float>(height) * cell + extents.y;
        // Turns away points far beyond the grid before their coordinates are converted to cell
        // numbers. A grid 60 m wide with a 6 m extent has a limit of 66 m, so points over 132 m
        // from the origin on x stop here.
        if (std::abs(p.x - origin.x) > limitX * 2 || std::abs(p.y - origin.y) > limitZ * 2) return std::nullopt;
        if (Walkable(CellX(p.x), CellZ(p.y))) return p;
        // The search box is clipped to the grid. If it misses the grid entirely, a lower bound
        // exceeds its upper bound, the loops do not run and the result is empty.
        const int x0 = std::max(0, CellX(p.x - extents.x));
        const int x1 = std::min(width - 1, CellX(p.x + extents.x));
        const int z0 = std::max(0, CellZ(p.y - extents.y));
        const int z1 = std::min(height - 1, CellZ(p.y + extents.y));
        std::optional<Vector2> best;
        float bestDistance = std::numeric_limits<float>::infinity();
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                if (!Walkable(x, z)) continue;
                const Vector2 c = Centre(x, z);
                // The cell range is rounded outwards to whole cells, so a cell at its rim can have
                // its centre beyond the extents.
                if (std::abs(c.x - p.x) > extents.x || std::abs(c.y - p.y) > extents.y) continue;
                const float d = glm::dot(c - p, c - p);
                // Squared distances order the same way as distances and need no root. On a tie the
                // first cell found stays, which is the one with the lower z, then the lower x.
                if (d < bestDistance) {
                    bestDistance = d;
                    best = c;
                }
            }
        }
        return best;
    }

    // True when every cell the segment a..b passes over is walkable.
    [[nodiscard]] bool Clear(Vector2 a, Vector2 b) const {
        const float length = glm::length(b - a);
        // Samples lie at most a quarter of a cell apart, with both ends included: a segment 3 m
        // long over 1 m cells takes 12 steps and tests 13 points. The minimum of one step avoids a
        // division by zero when a and b coincide.
        const int steps = std::max(1, static_cast<int>(std::ceil(length / (cell * 0.25f))));
        for (int i = 0; i <= steps; ++i) {
            const Vector2 p = a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps));
            if (!Walkable(CellX(p.x), CellZ(p.y))) return false;
        }
        return true;
    }
};

// Defined here because delete needs the complete Grid, which the header only declares.
void NavMesh::GridDeleter::operator()(Grid* grid) const { delete grid; }

NavMesh::NavMesh() = default;
NavMesh::~NavMesh() = default;

NavMesh::NavMesh(NavMesh&& other) noexcept
    : _grid(std::move(other._grid)),
      _groundY(other._groundY),
      _polygonCount(other._polygonCount),
      _queryExtents(other._queryExtents) {
    // Moving the pointer already leaves the source unbuilt; its count has to follow, since
    // PolygonCount() must be 0 without a mesh.
    other._polygonCount = 0;
}

NavMesh& NavMesh::operator=(NavMesh&& other) noexcept {
    // Without this test a self-assignment would keep the grid but set its polygon count to zero.
    if (this != &other) {
        _grid = std::move(other._grid);
        _groundY = other._groundY;
        _polygonCount = other._polygonCount;
        _queryExtents = other._queryExtents;
        other._polygonCount = 0;
    }
    return *this;
}

void NavMesh::Clear() {
    _grid.reset();
    _polygonCount = 0;
}

bool NavMesh::IsBuilt() const { return _grid != nullptr; }

int NavMesh::PolygonCount() const { return _polygonCount; }

void NavMesh::SetQueryExtents(Vector3 halfExtents) {
    constexpr float minExtent = 0.01f;
    for (int i = 0; i < 3; ++i) {
        // Infinity and NaN become the minimum too, not a very large box: (infinity, 2, -1) is
        // stored as (0.01, 2, 0.01).
        _queryExtents[i] = std::isfinite(halfExtents[i]) ? std::max(halfExtents[i], minExtent) : minExtent;
    }
}

bool NavMesh::Build(const NavMeshBuildSettings& settings, Vector2 groundMin, Vector2 groundMax, float groundY,
                    std::span<const NavObstacle> obstacles, std::string* error) {
    if (std::string problem = CheckNavMeshBuildSettings(settings); !problem.empty()) {
        return Fail(error, "navmesh settings: " + problem);
    }
    if (!std::isfinite(groundMin.x) || !std::isfinite(groundMin.y) || !std::isfinite(groundMax.x) ||
        !std::isfinite(groundMax.y) || !std::isfinite(groundY)) {
        return Fail(error, "navmesh ground: bounds and height must be finite numbers");
    }
    // Written as a negated "less than" so that equal bounds, an empty ground, are refused as well.
    if (!(groundMin.x < groundMax.x) || !(groundMin.y < groundMax.y)) {
        return Fail(error, fmt::format("navmesh ground: min ({}, {}) must be below max ({}, {}) on x and z",
                                       groundMin.x, groundMin.y, groundMax.x, groundMax.y));
    }
    // Every obstacle is checked before any cell is made, including those that would later be
    // skipped for their height or position.
    for (size_t i = 0; i < obstacles.size(); ++i) {
        const NavObstacle& o = obstacles[i];
        if (!IsFinite(o.center) || !IsFinite(o.halfExtents) || !std::isfinite(o.yawDegrees)) {
            return Fail(error, fmt::format("navmesh obstacle {}: center, half extents and yaw must be finite", i));
        }
        if (o.halfExtents.x < 0.0f || o.halfExtents.y < 0.0f || o.halfExtents.z < 0.0f) {
            return Fail(error, fmt::format("navmesh obstacle {}: half extents must be >= 0 (got {}, {}, {})", i,
                                           o.halfExtents.x, o.halfExtents.y, o.halfExtents.z));
        }
    }
    const float cs = settings.cellSize;
    // Worked out in double and compared with the limit before the conversion to int, so a huge
    // ground cannot overflow it. Part cells round up: 10 m at 0.15 m gives 66.67, hence 67 cells.
    const double spanX = std::ceil((static_cast<double>(groundMax.x) - groundMin.x) / cs);
    const double spanZ = std::ceil((static_cast<double>(groundMax.y) - groundMin.y) / cs);
    if (spanX > kNavMaxCellsPerSide || spanZ > kNavMaxCellsPerSide) {
        return Fail(error, fmt::format("navmesh ground: {} x {} m at cell size {} m needs {} x {} cells; "
                                       "the limit is {} a side (use a larger cell size)",
                                       groundMax.x - groundMin.x, groundMax.y - groundMin.y, cs, spanX, spanZ,
                                       kNavMaxCellsPerSide));
    }
    // Filled apart from _grid, so a failure further down leaves the present mesh as it is.
    auto grid = std::unique_ptr<Grid, GridDeleter>(new Grid);
    grid->settings = settings;
    grid->groundMin = groundMin;
    grid->groundMax = groundMax;
    grid->groundY = groundY;
    grid->origin = groundMin;
    grid->cell = cs;
    grid->width = std::max(1, static_cast<int>(spanX));
    grid->height = std::max(1, static_cast<int>(spanZ));
    grid->walkable.assign(static_cast<size_t>(grid->width) * static_cast<size_t>(grid->height), 0);
    const float r = settings.agentRadius;
    for (int z = 0; z < grid->height; ++z) {
        for (int x = 0; x < grid->width; ++x) {
            const Vector2 c = grid->Centre(x, z);
            // The edge is pulled in by testing centres. With a radius of 0.35 m and cells of 0.15
            // m, the first two centres lie 0.075 and 0.225 m from the edge and are blocked; the
            // third, at 0.375 m, is walkable.
            const bool inside = c.x >= groundMin.x + r && c.x <= groundMax.x - r && c.y >= groundMin.y + r &&
                                c.y <= groundMax.y - r;
            grid->walkable[static_cast<size_t>(z * grid->width + x)] = inside ? 1 : 0;
        }
    }
    for (const NavObstacle& o : obstacles) {
        // Only what reaches into an agent's clearance above the ground blocks it.
        const float top = o.center.y + o.halfExtents.y;
        const float bottom = o.center.y - o.halfExtents.y;
        // With the ground at 0, a climb of 0.4 and a height of 2, a box whose top is at 0.4 is
        // stepped over and one whose bottom is at 2 is walked under; neither blocks a cell.
        if (top <= groundY + settings.agentMaxClimb || bottom >= groundY + settings.agentHeight) continue;
        // The half diagonal of the footprint plus the radius bounds the inflated box at any yaw,
        // so the cell range needs no rotation. Half extents of 3 and 4 m with a radius of 0.35 m
        // reach 5.35 m.
        const float reach = std::sqrt(o.halfExtents.x * o.halfExtents.x + o.halfExtents.z * o.halfExtents.z) + r;
        const int x0 = std::max(0, grid->CellX(o.center.x - reach));
        const int x1 = std::min(grid->width - 1, grid->CellX(o.center.x + reach));
        const int z0 = std::max(0, grid->CellZ(o.center.z - reach));
        const int z1 = std::min(grid->height - 1, grid->CellZ(o.center.z + reach));
        const float yaw = glm::radians(o.yawDegrees);
        const float cosYaw = std::cos(yaw);
        const float sinYaw = std::sin(yaw);
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                const Vector2 c = grid->Centre(x, z) - Vector2{o.center.x, o.center.z};
                // Into the box's frame: the inverse of its yaw about +Y.
                const float lx = cosYaw * c.x - sinYaw * c.y;
                const float lz = sinYaw * c.x + cosYaw * c.y;
                // The distance from the cell centre to the box along each of its own axes, zero
                // while the centre is within the box on that axis.
                const float dx = std::max(std::abs(lx) - o.halfExtents.x, 0.0f);
                const float dz = std::max(std::abs(lz) - o.halfExtents.z, 0.0f);
                // The inflated corners are round: with a radius of 0.35, offsets of 0.2 and 0.2
                // give 0.08 < 0.1225 and block, while 0.3 and 0.3 give 0.18 and stay walkable. The
                // separate test for zero keeps the box itself blocked when the radius is 0, as 0 <
                // 0 is false.
                if ((dx == 0.0f && dz == 0.0f) || dx * dx + dz * dz < r * r) {
                    grid->walkable[static_cast<size_t>(z * grid->width + x)] = 0;
                }
            }
        }
    }
    // Each walkable cell counts as one polygon here. A ground narrower than twice the radius also
    // ends with a count of zero, even without obstacles.
    const int count = static_cast<int>(std::count(grid->walkable.begin(), grid->walkable.end(), 1));
    if (count == 0) return Fail(error, "navmesh: the obstacles leave no walkable ground");
    // Nothing can fail from here on, so the grid, height and count change together.
    _grid = std::move(grid);
    _groundY = groundY;
    _polygonCount = count;
    return true;
}

bool NavMesh::Update(std::span<const NavObstacle> obstacles, std::span<const NavObstacle> /*changed*/,
                     std::string* error) {
    if (!IsBuilt()) return Fail(error, "navmesh update: there is no mesh to update");
    // The grid builds whole in a fraction of a Recast tile: an update is a build of the new
    // layout on the same ground, which keeps the grid as it was when it fails.
    const NavMeshBuildSettings settings = _grid->settings;
    // These are copies because a successful Build destroys the grid they come from, and it takes
    // the settings by reference.
    const Vector2 groundMin = _grid->groundMin;
    const Vector2 groundMax = _grid->groundMax;
    const float groundY = _grid->groundY;
    return Build(settings, groundMin, groundMax, groundY, obstacles, error);
}

bool NavMesh::FindPath(Vector3 start, Vector3 end, std::vector<Vector3>& corners) const {
    corners.clear();
    if (!IsBuilt()) return false;
    // The grid has no heights, so the vertical extent is tested here and Nearest only handles x
    // and z.
    if (std::abs(start.y - _groundY) > _queryExtents.y || std::abs(end.y - _groundY) > _queryExtents.y) return false;
    const Grid& g = *_grid;
    const Vector2 extents{_queryExtents.x, _queryExtents.z};
    const auto from = g.Nearest({start.x, start.z}, extents);
    const auto to = g.Nearest({end.x, end.z}, extents);
    if (!from || !to) return false;
    // Nearest returns only points in walkable cells, so these indices are within the grid and can
    // be used to address the arrays below.
    const int sx = g.CellX(from->x);
    const int sz = g.CellZ(from->y);
    const int ex = g.CellX(to->x);
    const int ez = g.CellZ(to->y);

    // A* over cell indices; octile distance as the estimate.
    const size_t cells = g.walkable.size();
    // Costs are in cell widths, not metres. Infinity marks a cell not reached yet, and a parent of
    // -1 one without a predecessor, which stays true of the start.
    std::vector<float> cost(cells, std::numeric_limits<float>::infinity());
    std::vector<int> parent(cells, -1);
    const auto index = [&](int x, int z) { return z * g.width + x; };
    const auto estimate = [&](int x, int z) {
        const float dx = static_cast<float>(std::abs(x - ex));
        const float dz = static_cast<float>(std::abs(z - ez));
        // The cost on an open grid: for 3 cells across and 1 down, one diagonal and two straight
        // steps, 3.414. Obstacles can only add to it, so it does not overestimate and the route
        // found is a cheapest one over the cells.
        return std::max(dx, dz) + 0.41421356f * std::min(dx, dz);
    };
    using Entry = std::pair<float, int>;
    // std::greater puts the lowest priority on top; the default order would expand the worst cell
    // first.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    const int startIndex = index(sx, sz);
    const int endIndex = index(ex, ez);
    cost[static_cast<size_t>(startIndex)] = 0.0f;
    open.push({estimate(sx, sz), startIndex});
    bool found = false;
    while (!open.empty()) {
        const auto [priority, current] = open.top();
        open.pop();
        // Tested when the cell is taken out, not when it is pushed, since a cheaper way to it may
        // still turn up while it waits in the queue.
        if (current == endIndex) {
            found = true;
            break;
        }
        const int cx = current % g.width;
        const int cz = current / g.width;
        // The queue cannot lower an entry's priority, so a cell whose cost improves is pushed
        // again. Its older entry then has a priority above the current cost plus estimate and is
        // skipped; the small margin allows for rounding.
        if (priority > cost[static_cast<size_t>(current)] + estimate(cx, cz) + 1e-3f) continue;
        for (int dz = -1; dz <= 1; ++dz) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx == 0 && dz == 0) continue;
                const int nx = cx + dx;
                const int nz = cz + dz;
                if (!g.Walkable(nx, nz)) continue;
                // A diagonal step needs both cells beside it to be walkable, otherwise the path
                // would squeeze past the corner of a blocked cell.
                if (dx != 0 && dz != 0 && (!g.Walkable(cx + dx, cz) || !g.Walkable(cx, cz + dz))) continue;
                const float step = (dx != 0 && dz != 0) ? 1.41421356f : 1.0f;
                const int next = index(nx, nz);
                const float c = cost[static_cast<size_t>(current)] + step;
                // Strictly less, so equal routes are not queued again and the start, at cost 0,
                // never gets a parent.
                if (c < cost[static_cast<size_t>(next)]) {
                    cost[static_cast<size_t>(next)] = c;
                    parent[static_cast<size_t>(next)] = current;
                    open.push({c + estimate(nx, nz), next});
                }
            }
        }
    }
    if (!found) return false;

    std::vector<Vector2> route;
    // The route is gathered from the end backwards. The exact end points stand in for the centres
    // of their cells, so the path does not first detour to a centre.
    route.push_back(*to);
    // When both ends share a cell the parent is -1 at once and the route is just the two points.
    for (int i = parent[static_cast<size_t>(endIndex)]; i != -1 && i != startIndex; i = parent[static_cast<size_t>(i)]) {
        route.push_back(g.Centre(i % g.width, i / g.width));
    }
    route.push_back(*from);
    std::reverse(route.begin(), route.end());

    // Keeps a corner only where the straight line from the last kept one is blocked.
    std::vector<Vector2> pulled{route.front()};
    size_t anchor = 0;
    while (anchor + 1 < route.size()) {
        // The next point is accepted without a Clear test because the search already proved that
        // step, so each round advances by at least one. The look-ahead stops at the first blocked
        // line and does not try points beyond it.
        size_t next = anchor + 1;
        while (next + 1 < route.size() && g.Clear(route[anchor], route[next + 1])) ++next;
        pulled.push_back(route[next]);
        anchor = next;
    }
    // A corridor of n polygons has at most n + 1 corners, so the shared limit becomes 1025 corners
    // here. The caller's vector is still empty at this point.
    if (pulled.size() > static_cast<size_t>(MaxPathPolygons) + 1) return false;
    corners.reserve(pulled.size());
    // There are at least two corners, even when start and end coincide.
    for (const Vector2& p : pulled) corners.emplace_back(p.x, _groundY, p.y);
    return true;
}

std::optional<Vector3> NavMesh::NearestPoint(Vector3 point) const {
    // Height is compared with the ground plane, and a point that passes comes back with its y set
    // to that plane.
    if (!IsBuilt() || !IsFinite(point) || std::abs(point.y - _groundY) > _queryExtents.y) return std::nullopt;
    const auto p = _grid->Nearest({point.x, point.z}, {_queryExtents.x, _queryExtents.z});
    if (!p) return std::nullopt;
    return Vector3{p->x, _groundY, p->y};
}

}  // namespace engine

#endif
