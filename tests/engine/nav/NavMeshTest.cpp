/*
 * Checks a navigation mesh over flat ground with box obstacles turned about the up axis: paths,
 * nearest points, rejected builds, moves and partial updates. Rather than fixed corner lists, the
 * path tests use geometry computed here: the smallest distance from a sampled path to the obstacle
 * footprints must stay close to the agent's radius. A failed Build or Update must leave the
 * earlier mesh in use, so those tests compare a path found before with one found after.
 * Parameterized suites hold the input tables, and single tests cover state that spans several
 * calls.
 */
#include "engine/nav/NavMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr float GroundHalfSize = 10.0f;
constexpr float GroundY = 0.0f;
// The agent radius is 0.35; voxels and contour simplification may eat into it a little.
constexpr float MinClearance = 0.25f;

// Signed distance on the ground plane from `point` to the obstacle's footprint: negative
// inside the box.
float FootprintDistance(Vector3 point, const NavObstacle& obstacle) {
    // Turning by minus the yaw takes the point into the box's own axes, where the footprint is a
    // plain rectangle. y is then left out.
    const Quaternion toLocal = glm::angleAxis(glm::radians(-obstacle.yawDegrees), Axis::Up);
    const Vector3 local = toLocal * (point - obstacle.center);
    const float dx = std::abs(local.x) - obstacle.halfExtents.x;
    const float dz = std::abs(local.z) - obstacle.halfExtents.z;
    // Inside, both values are negative and the larger one belongs to the nearest face: with half
    // extents 2 and 3, the point (1.5, 0, 0.3) gives -0.5 and -2.7, so the result is -0.5.
    if (dx < 0.0f && dz < 0.0f) {
        return std::max(dx, dz);
    }
    // Outside, an axis on which the point is within the box counts as zero. Beside a face this
    // gives the plain gap, and past a corner by 3 and 4 it gives 5.
    return std::hypot(std::max(dx, 0.0f), std::max(dz, 0.0f));
}

// Smallest footprint distance over points sampled every 2 cm along the polyline.
float PathClearance(const std::vector<Vector3>& corners, const std::vector<NavObstacle>& obstacles) {
    // Stays at the maximum when there are no obstacles or fewer than two corners, so this value
    // alone does not prove that a path exists.
    float clearance = std::numeric_limits<float>::max();
    for (size_t i = 1; i < corners.size(); ++i) {
        const Vector3 a = corners[i - 1];
        const Vector3 b = corners[i];
        // At least one step, so that two equal corners do not divide by zero below.
        const int samples = std::max(1, static_cast<int>(glm::length(b - a) / 0.02f));
        // Runs up to and including samples, so both ends of the segment are measured.
        for (int s = 0; s <= samples; ++s) {
            const Vector3 p = a + (b - a) * (static_cast<float>(s) / static_cast<float>(samples));
            for (const NavObstacle& o : obstacles) {
                clearance = std::min(clearance, FootprintDistance(p, o));
            }
        }
    }
    return clearance;
}

// Leaves out y, because a query point may lie above the ground while the result lies on it.
float HorizontalDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Builds on the shared test ground. A fatal assertion needs a void function, so a failed build is
// only recorded and the mesh returned unbuilt; path searches on it then fail as well.
NavMesh BuildOrFail(const std::vector<NavObstacle>& obstacles, const NavMeshBuildSettings& settings = {}) {
    NavMesh mesh;
    std::string error;
    // The ground bounds are pairs of x and z; the height is passed separately.
    const bool built = mesh.Build(settings, {-GroundHalfSize, -GroundHalfSize}, {GroundHalfSize, GroundHalfSize},
                                  GroundY, obstacles, &error);
    EXPECT_TRUE(built) << error;
    return mesh;
}

// Both ends must be on clear ground, since the test expects them unmoved, and the straight line
// between them must cross an obstacle.
struct DetourCase {
    const char* name;
    std::vector<NavObstacle> obstacles;
    Vector3 start;
    Vector3 end;
};

class NavMeshDetourTest : public testing::TestWithParam<DetourCase> {};

TEST_P(NavMeshDetourTest, PathGoesAroundObstaclesFromStartToEnd) {
    const DetourCase& c = GetParam();
    const NavMesh mesh = BuildOrFail(c.obstacles);
    std::vector<Vector3> corners;
    ASSERT_TRUE(mesh.FindPath(c.start, c.end, corners));
    // The corners include both ends, so two of them mean a straight line and a detour needs at
    // least three.
    ASSERT_GE(corners.size(), 3u) << "a straight line would cross the obstacle";
    EXPECT_LT(HorizontalDistance(corners.front(), c.start), 1e-3f);
    EXPECT_LT(HorizontalDistance(corners.back(), c.end), 1e-3f);
    // On flat ground the corners must have exactly the ground's height; one left at a voxel's
    // height would show here.
    for (const Vector3& corner : corners) {
        EXPECT_FLOAT_EQ(corner.y, GroundY);
    }
    // Measured along the segments and not just at the corners, since a segment can cut through a
    // box between two clear corners.
    EXPECT_GE(PathClearance(corners, c.obstacles), MinClearance);
}

// The yaws have both signs, so turning a box the wrong way would show up as lost clearance. In
// CornerOnLineYaw45 a box corner points along the route and reaches 2.5 * sqrt(2), about 3.54 m,
// in z. The last argument makes the test names, which must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Obstacles, NavMeshDetourTest,
    testing::Values(
        DetourCase{"AxisAlignedBox", {{{0, 0, 0}, {2, 1.5f, 3}, 0}}, {-8, 0, 0.5f}, {8, 0, -0.5f}},
        DetourCase{"ThinWallYaw30", {{{0, 0, 0}, {0.5f, 2, 4}, 30}}, {-7, 0, 0}, {7, 0, 0}},
        DetourCase{"CornerOnLineYaw45", {{{0, 0, 0}, {2.5f, 1, 2.5f}, 45}}, {0, 0, -8}, {0, 0, 8}},
        DetourCase{"LongBoxYawMinus70", {{{1, 0, 0}, {4, 1, 0.75f}, -70}}, {-6, 0, 2}, {7, 0, -1}},
        DetourCase{"TwoBoxesInARow",
                   {{{-3, 0, 0}, {1.5f, 1, 3}, 10}, {{3, 0, 0}, {1.5f, 1, 3}, -20}},
                   {-8, 0, 0},
                   {8, 0, 0}}),
    [](const testing::TestParamInfo<DetourCase>& info) { return std::string(info.param.name); });

// The box spans centerY - halfHeight to centerY + halfHeight, and blocks if that range enters the
// space an agent needs above the ground.
struct HeightCase {
    const char* name;
    float centerY;
    float halfHeight;
    bool blocks;
};

class NavMeshObstacleHeightTest : public testing::TestWithParam<HeightCase> {};

// The boxes span 0 to 2, 1.5 to 3.5, 3 to 5 and -4 to -2 m. The first two enter the 2 m above the
// ground that an agent fills, the others leave it free.
TEST_P(NavMeshObstacleHeightTest, OnlyBoxesReachingIntoAgentClearanceBlock) {
    const HeightCase& c = GetParam();
    const NavMesh mesh = BuildOrFail({{{0, c.centerY, 0}, {2, c.halfHeight, 2}, 0}});
    std::vector<Vector3> corners;
    ASSERT_TRUE(mesh.FindPath({-6, 0, 0}, {6, 0, 0}, corners));
    // The box sits on the straight line, so more than two corners means it blocked the way and
    // exactly two means it was ignored.
    EXPECT_EQ(corners.size() > 2, c.blocks) << corners.size() << " corners";
}

// The default agent is 2 m tall.
INSTANTIATE_TEST_SUITE_P(Heights, NavMeshObstacleHeightTest,
                         testing::Values(HeightCase{"StandingOnGround", 1.0f, 1.0f, true},
                                         HeightCase{"HangingIntoHeadRoom", 2.5f, 1.0f, true},
                                         HeightCase{"AboveHeads", 4.0f, 1.0f, false},
                                         HeightCase{"BuriedUnderGround", -3.0f, 1.0f, false}),
                         [](const testing::TestParamInfo<HeightCase>& info) { return std::string(info.param.name); });

// The end must lie 0.5 m inside the nearest face, because the test's limit on how far it may be
// moved is built on that depth.
struct SnapCase {
    const char* name;
    NavObstacle obstacle;
    Vector3 end;
};

class NavMeshSnapTest : public testing::TestWithParam<SnapCase> {};

// An end inside a box does not fail the search: the path leads to the closest walkable point
// instead and reports it as the last corner.
TEST_P(NavMeshSnapTest, EndInsideObstacleIsMovedToNearestClearGround) {
    const SnapCase& c = GetParam();
    ASSERT_LT(FootprintDistance(c.end, c.obstacle), 0.0f) << "the end must start inside the box";
    const NavMesh mesh = BuildOrFail({c.obstacle});
    std::vector<Vector3> corners;
    ASSERT_TRUE(mesh.FindPath({-8, 0, -8}, c.end, corners));
    const Vector3 snapped = corners.back();
    EXPECT_GE(FootprintDistance(snapped, c.obstacle), MinClearance);
    // The end is 0.5 m inside one face: the nearest clear point is just beyond that face.
    EXPECT_LT(HorizontalDistance(snapped, c.end), 0.5f + 0.35f + 0.25f);
    EXPECT_GE(PathClearance(corners, {c.obstacle}), MinClearance);
    // FindPath and NearestPoint must agree on the point, so a caller can ask beforehand where a
    // path would end.
    const std::optional<Vector3> nearest = mesh.NearestPoint(c.end);
    ASSERT_TRUE(nearest.has_value());
    EXPECT_LT(HorizontalDistance(*nearest, snapped), 1e-3f);
}

// In FacePlusX the face is at x = 2, so the end at 1.5 is 0.5 m inside, while the nearest z face
// is 2.7 m away. The moved end should come out near x = 2.35, one agent radius beyond the face.
INSTANTIATE_TEST_SUITE_P(
    Ends, NavMeshSnapTest,
    testing::Values(SnapCase{"FacePlusX", {{0, 0, 0}, {2, 1, 3}, 0}, {1.5f, 0, 0.3f}},
                    // Local (0.3, 0, -2.5) of a box turned by 30 degrees: 0.5 m inside the -z face.
                    SnapCase{"RotatedFaceMinusZ",
                             {{1, 0, 1}, {2, 1, 3}, 30},
                             Vector3{1, 0, 1} + glm::angleAxis(glm::radians(30.0f), Axis::Up) *
                                                    Vector3{0.3f, 0, -2.5f}}),
    [](const testing::TestParamInfo<SnapCase>& info) { return std::string(info.param.name); });

TEST(NavMeshTest, WallAcrossTheGroundLeavesNoPathBetweenItsSides) {
    // Longer than the ground on z, so nothing walks around its ends.
    const NavMesh mesh = BuildOrFail({{{0, 0, 0}, {0.5f, 1, GroundHalfSize + 2}, 0}});
    // Starts with an old entry to show that a failed search empties the output instead of leaving
    // an earlier path in it.
    std::vector<Vector3> corners{{1, 2, 3}};
    EXPECT_FALSE(mesh.FindPath({-5, 0, 0}, {5, 0, 0}, corners));
    EXPECT_TRUE(corners.empty());
    EXPECT_FALSE(mesh.FindPath({5, 0, 2}, {-5, 0, -2}, corners));
    EXPECT_TRUE(corners.empty());
    // Each side on its own is still walkable.
    EXPECT_TRUE(mesh.FindPath({-5, 0, -6}, {-5, 0, 6}, corners));
    EXPECT_TRUE(mesh.FindPath({5, 0, 6}, {5, 0, -6}, corners));
}

// Where no result is expected, the tolerance is not read.
struct NearestCase {
    const char* name;
    Vector3 point;
    std::optional<Vector3> expected;  // nothing: no walkable ground in reach
    float tolerance;
};

class NavMeshNearestTest : public testing::TestWithParam<NearestCase> {};

TEST_P(NavMeshNearestTest, NearestPointLiesOnWalkableGround) {
    const NearestCase& c = GetParam();
    // Without obstacles, only the ground's edge and the reach of the search decide the result.
    const NavMesh mesh = BuildOrFail({});
    const std::optional<Vector3> nearest = mesh.NearestPoint(c.point);
    // Fatal on purpose: the block below tests one optional and then reads both.
    ASSERT_EQ(nearest.has_value(), c.expected.has_value());
    if (nearest) {
        EXPECT_FLOAT_EQ(nearest->y, GroundY);
        EXPECT_LT(HorizontalDistance(*nearest, *c.expected), c.tolerance)
            << nearest->x << ", " << nearest->z;
    }
}

// The ground's edge is pulled in by the agent radius (0.35), to within a cell (0.15).
INSTANTIATE_TEST_SUITE_P(
    Points, NavMeshNearestTest,
    testing::Values(NearestCase{"OpenGroundKeepsXZ", {2, 0, -3}, Vector3{2, 0, -3}, 1e-3f},
                    NearestCase{"AboveGroundDropsToIt", {2, 4, -3}, Vector3{2, 0, -3}, 1e-3f},
                    NearestCase{"PastTheEdgeMovesInside", {11, 0, 1}, Vector3{GroundHalfSize - 0.35f, 0, 1}, 0.15f},
                    NearestCase{"OutOfReach", {40, 0, 0}, std::nullopt, 0.0f}),
    [](const testing::TestParamInfo<NearestCase>& info) { return std::string(info.param.name); });

// Each case breaks one input and keeps the others usable, so messagePart shows that the intended
// check rejected it. Comparing only a part lets the rest of the message be reworded.
struct BadBuildCase {
    const char* name;
    NavMeshBuildSettings settings;
    Vector2 groundMin;
    Vector2 groundMax;
    float groundY;
    std::vector<NavObstacle> obstacles;
    const char* messagePart;
};

// Default settings with one change, so a case names just the value it breaks. The parameter is a
// plain function pointer, which only lambdas without captures convert to.
NavMeshBuildSettings With(void (*change)(NavMeshBuildSettings&)) {
    NavMeshBuildSettings s;
    change(s);
    return s;
}

class NavMeshBadBuildTest : public testing::TestWithParam<BadBuildCase> {};

TEST_P(NavMeshBadBuildTest, FailsWithReasonAndKeepsPreviousMesh) {
    const BadBuildCase& c = GetParam();
    // A working mesh comes first, so there is something that a failing build could damage.
    NavMesh mesh = BuildOrFail({{{0, 0, 0}, {2, 1, 2}, 0}});
    std::vector<Vector3> before;
    ASSERT_TRUE(mesh.FindPath({-6, 0, 0}, {6, 0, 0}, before));

    std::string error;
    EXPECT_FALSE(mesh.Build(c.settings, c.groundMin, c.groundMax, c.groundY, c.obstacles, &error));
    EXPECT_NE(error.find(c.messagePart), std::string::npos) << error;
    // The error string is optional; without it the return value alone must report the failure.
    EXPECT_FALSE(mesh.Build(c.settings, c.groundMin, c.groundMax, c.groundY, c.obstacles)) << "without an error string";

    ASSERT_TRUE(mesh.IsBuilt());
    std::vector<Vector3> after;
    ASSERT_TRUE(mesh.FindPath({-6, 0, 0}, {6, 0, 0}, after));
    // Compared exactly, since an untouched mesh gives the same floats for the same query.
    EXPECT_EQ(after, before);
}

// Ordered comparisons with NaN are false, so a check such as x < 0 lets it through; it needs a
// test of its own.
const float NaN = std::numeric_limits<float>::quiet_NaN();

// A 30 m radius is 200 cells of 0.15 m, a ground from z = 2 to z = 2 has no depth, and 0.004 m
// cells make 2500 along a 10 m side. Obstacles are counted from 0, so NaN in the second one is
// reported as obstacle 1. The covering box reaches at least 8 m from the center and the ground's
// corners lie 7.07 m out, so it covers the ground at any yaw.
INSTANTIATE_TEST_SUITE_P(
    Inputs, NavMeshBadBuildTest,
    testing::Values(
        BadBuildCase{"ZeroCellSize", With([](NavMeshBuildSettings& s) { s.cellSize = 0; }), {-5, -5}, {5, 5}, 0, {},
                     "cell size"},
        BadBuildCase{"AgentShorterThanThreeCells", With([](NavMeshBuildSettings& s) { s.agentHeight = 0.2f; }),
                     {-5, -5}, {5, 5}, 0, {}, "agent height"},
        BadBuildCase{"RadiusOf200Cells", With([](NavMeshBuildSettings& s) { s.agentRadius = 30; }), {-50, -50},
                     {50, 50}, 0, {}, "agent radius"},
        BadBuildCase{"NegativeClimb", With([](NavMeshBuildSettings& s) { s.agentMaxClimb = -0.1f; }), {-5, -5},
                     {5, 5}, 0, {}, "climb"},
        BadBuildCase{"SevenVertsPerPoly", With([](NavMeshBuildSettings& s) { s.vertsPerPoly = 7; }), {-5, -5},
                     {5, 5}, 0, {}, "verts per poly"},
        BadBuildCase{"EmptyGround", {}, {-5, 2}, {5, 2}, 0, {}, "must be below max"},
        BadBuildCase{"SwappedGround", {}, {5, -5}, {-5, 5}, 0, {}, "must be below max"},
        BadBuildCase{"NaNGroundHeight", {}, {-5, -5}, {5, 5}, NaN, {}, "finite"},
        BadBuildCase{"NaNObstacle", {}, {-5, -5}, {5, 5}, 0, {{{0, 0, 0}, {1, 1, 1}, 0}, {{NaN, 0, 0}, {1, 1, 1}, 0}},
                     "obstacle 1"},
        BadBuildCase{"NegativeHalfExtent", {}, {-5, -5}, {5, 5}, 0, {{{0, 0, 0}, {1, -1, 1}, 0}}, "obstacle 0"},
        BadBuildCase{"TooManyCells", With([](NavMeshBuildSettings& s) { s.cellSize = 0.004f; }), {-5, -5}, {5, 5}, 0,
                     {}, "larger cell size"},
        BadBuildCase{"ObstacleCoversGround", {}, {-5, -5}, {5, 5}, 0, {{{0, 0, 0}, {8, 1, 8}, 15}},
                     "no walkable ground"}),
    [](const testing::TestParamInfo<BadBuildCase>& info) { return std::string(info.param.name); });

// An unbuilt mesh answers as if nothing were reachable, so callers need no IsBuilt check before a
// query.
TEST(NavMeshTest, QueriesWithoutMeshFindNothing) {
    NavMesh mesh;
    std::vector<Vector3> corners{{1, 2, 3}};
    EXPECT_FALSE(mesh.IsBuilt());
    EXPECT_FALSE(mesh.FindPath({0, 0, 0}, {1, 0, 1}, corners));
    EXPECT_TRUE(corners.empty());
    EXPECT_FALSE(mesh.NearestPoint({0, 0, 0}).has_value());
    EXPECT_EQ(mesh.PolygonCount(), 0);
}

TEST(NavMeshTest, MoveHandsOverTheMeshAndClearDropsIt) {
    NavMesh first = BuildOrFail({{{0, 0, 0}, {2, 1, 2}, 0}});
    std::vector<Vector3> expected;
    ASSERT_TRUE(first.FindPath({-6, 0, 0}, {6, 0, 0}, expected));

    // Goes through the move constructor and then move assignment, since each has to hand the mesh
    // over on its own.
    NavMesh second(std::move(first));
    NavMesh third;
    third = std::move(second);
    std::vector<Vector3> corners;
    // A moved-from mesh must read as unbuilt and still accept queries, because third now holds the
    // mesh it had.
    EXPECT_FALSE(second.IsBuilt());
    EXPECT_FALSE(second.FindPath({-6, 0, 0}, {6, 0, 0}, corners));
    ASSERT_TRUE(third.FindPath({-6, 0, 0}, {6, 0, 0}, corners));
    EXPECT_EQ(corners, expected);

    // Clear takes a built mesh back to the unbuilt state, in which searches fail.
    third.Clear();
    EXPECT_FALSE(third.IsBuilt());
    EXPECT_FALSE(third.FindPath({-6, 0, 0}, {6, 0, 0}, corners));
}

// An update rebuilds only the tiles the changed footprints reach, and must leave the mesh a
// whole build of the new layout would give: the same polygons and the same paths, near the
// change and far from it. The ground spans three tiles a side.
struct UpdateCase {
    const char* name;
    std::vector<NavObstacle> before;
    std::vector<NavObstacle> after;
    std::vector<NavObstacle> changed;  // removed and added
};

TEST(NavMeshTest, AnUpdateGivesTheMeshAWholeBuildWouldGive) {
    // Spans z from -6 to 6, which leaves 4 m of ground past each end for the routes to go around.
    const NavObstacle wall{{0, 0, 0}, {0.5f, 1, 6}, 0};
    const NavObstacle seam{{-2.8f, 0, -2.8f}, {1.5f, 1, 1.5f}, 20};  // on a corner of four tiles
    const NavObstacle moved{{-2.8f, 0, 3.0f}, {1.5f, 1, 1.5f}, 20};
    const NavObstacle corner{{8, 0, 8}, {1, 1, 1}, 0};
    // Its nearest side is at 29 m and the ground ends at 10, so the update must succeed while
    // leaving the mesh unchanged.
    const NavObstacle outside{{30, 0, 30}, {1, 1, 1}, 0};
    // Short of the seam at x = -2.8 by less than a tile's border: the next tile sees it too.
    const NavObstacle nearSeam{{-4.6f, 0, 0.5f}, {1.2f, 1, 2}, 0};
    // A moved box is listed as changed in both its old and its new place: the tiles under the old
    // place must get their ground back. In the last case the added box repeats one that is already
    // there, so the layout has two equal boxes.
    const std::vector<UpdateCase> cases = {
        {"add a wall across the route", {corner}, {corner, wall}, {wall}},
        {"remove it", {corner, wall}, {corner}, {wall}},
        {"move a box across tile seams", {seam, corner}, {moved, corner}, {seam, moved}},
        {"add a box off the ground", {corner}, {corner, outside}, {outside}},
        {"add a box just short of a tile seam", {corner}, {corner, nearSeam}, {nearSeam}},
        {"add the same box twice", {corner}, {corner, corner}, {corner}},
    };
    // The routes cross the middle, run between far corners and pass near the seams. The last one
    // follows x = -2.6, just beside the seam at -2.8, where tiles that do not join well would
    // show.
    const std::vector<std::pair<Vector3, Vector3>> routes = {
        {{-8, 0, 0}, {8, 0, 0}}, {{-8, 0, -8}, {6, 0, 9}}, {{-9, 0, 9}, {9, 0, -9}}, {{-4, 0, -4}, {-1, 0, 4}},
        {{-2.6f, 0, -3}, {-2.6f, 0, 3}}};
    for (const UpdateCase& c : cases) {
        SCOPED_TRACE(c.name);
        NavMesh updated = BuildOrFail(c.before);
        std::string error;
        // Takes the whole new layout as well as the difference, since a rebuilt tile must also
        // contain the unchanged boxes that reach into it.
        ASSERT_TRUE(updated.Update(c.after, c.changed, &error)) << error;
        const NavMesh whole = BuildOrFail(c.after);
        // Can catch a difference in places that none of the routes pass.
        EXPECT_EQ(updated.PolygonCount(), whole.PolygonCount());
        for (const auto& [from, to] : routes) {
            std::vector<Vector3> expected;
            std::vector<Vector3> corners;
            const bool found = whole.FindPath(from, to, expected);
            EXPECT_EQ(updated.FindPath(from, to, corners), found);
            // Exact equality: the updated mesh must give the same corners as the whole build, not
            // just a path of similar length.
            EXPECT_EQ(corners, expected);
            if (found) {
                // Agreement alone is not enough, as both meshes could share a mistake, so the path
                // is also measured against the boxes.
                EXPECT_GE(PathClearance(corners, c.after), MinClearance);
            }
        }
    }
}

TEST(NavMeshTest, AFailedUpdateLeavesTheMeshAsItWas) {
    const NavObstacle box{{0, 0, 0}, {2, 1, 2}, 0};
    NavMesh mesh = BuildOrFail({box});
    std::vector<Vector3> before;
    ASSERT_TRUE(mesh.FindPath({-6, 0, 0}, {6, 0, 0}, before));
    // Kept along with the path, since a partly applied update could change ground that this path
    // does not touch.
    const int polygons = mesh.PolygonCount();

    // A 40 m square over a 20 m ground is valid input but leaves nothing to walk on, while the
    // next box is invalid in itself for its negative half extent. The two failures thus have
    // different causes.
    const NavObstacle everything{{0, 0, 0}, {20, 1, 20}, 0};
    const NavObstacle broken{{0, 0, 0}, {-1, 1, 1}, 0};
    // Both boxes are tried on the same mesh, so the second attempt starts from one that has
    // already been through a failed update.
    for (const NavObstacle& bad : {everything, broken}) {
        std::string error;
        const std::vector<NavObstacle> after{box, bad};
        const std::vector<NavObstacle> changed{bad};
        EXPECT_FALSE(mesh.Update(after, changed, &error));
        EXPECT_FALSE(error.empty());
        std::vector<Vector3> corners;
        ASSERT_TRUE(mesh.FindPath({-6, 0, 0}, {6, 0, 0}, corners));
        EXPECT_EQ(corners, before);
        EXPECT_EQ(mesh.PolygonCount(), polygons);
    }
    NavMesh empty;
    std::string error;
    const std::vector<NavObstacle> only{box};
    // Update is given no settings or ground bounds, so it depends on an earlier Build and must
    // fail here rather than make a mesh from nothing.
    EXPECT_FALSE(empty.Update(only, only, &error));
    EXPECT_FALSE(empty.IsBuilt());
}

}  // namespace
}  // namespace engine
