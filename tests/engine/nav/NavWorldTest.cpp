/*
 * Exercises the engine's navigation world through path requests across a ground that boxes may
 * block. The tests change the layout by moving, resizing, toggling or destroying grounds and
 * boxes, then ask for the same route again. They judge the answer by its status, its corners, the
 * build count and the log. The mesh is rebuilt lazily: a change alone builds nothing, and the next
 * request brings the mesh up to date. Two value-parameterized suites cover single box changes and
 * layouts that cannot be used as given.
 */
#include "engine/nav/NavWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavGround.h"
#include "engine/nav/NavObstacleBox.h"
#include "engine/nav/PathAgent.h"
#include "engine/services/Log.h"
#include "support/EngineFixture.h"
#include "NavTestGeometry.h"

namespace engine {
namespace {

using navtest::PathClearance;
using PathStatus = NavWorld::PathStatus;

// Every route crosses the ground's middle along x.
const Vector3 RouteStart{-6, 0, 0};
const Vector3 RouteEnd{6, 0, 0};

class NavWorldTest : public sandforge::test::EngineFixture {
protected:
    NavWorld& Nav() { return _engine.Navigation(); }

    // The ground is centred on `position`, so a 20 x 20 ground at the origin spans -10 to 10 in x
    // and z.
    NavGround* AddGround(const char* name, Vector3 position, Vector2 size) {
        GameObject* object = GameObject::Create(name);
        object->GetTransform().SetPosition(position);
        auto* ground = object->AddComponent<NavGround>();
        ground->SetSize(size);
        return ground;
    }

    // `size` is the full size, while NavObstacle holds half extents. The centre is raised by 1, so
    // a box 2 high stands from y 0 to y 2 above `position`, and since that offset lies on the yaw
    // axis, turning the box does not shift its footprint.
    NavObstacleBox* AddBox(Vector3 position, float yawDegrees, Vector3 size) {
        GameObject* object = GameObject::Create("Building");
        object->GetTransform().SetPosition(position);
        object->GetTransform().SetEulerAngles({0, yawDegrees, 0});
        auto* box = object->AddComponent<NavObstacleBox>();
        box->SetCenter({0, 1, 0});
        box->SetSize(size);
        return box;
    }

    // Tests pass the same vector again and again, so checks on its size count on each successful
    // call replacing the earlier corners.
    PathStatus Route(std::vector<Vector3>& corners) { return Nav().FindPath(RouteStart, RouteEnd, corners); }
};

// One box as it stands at first, a single change to it, and the result expected on the route. The
// cases must flip the route between open and blocked, which the test checks before applying the
// change.
struct ChangeCase {
    const char* name;
    Vector3 position;
    float yawDegrees;
    Vector3 size;
    bool startsActive;
    bool startsCarving;
    // May destroy the box it is given, so the test must not touch the box after the call.
    std::function<void(NavObstacleBox&)> change;
    // The footprint the route must avoid after the change, or none when the route is open.
    std::optional<NavObstacle> blocksAfter;
};

// GoogleTest picks this up by overload lookup and prints the case name in failures instead of the
// raw bytes of the struct.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class NavWorldChangeTest : public NavWorldTest, public testing::WithParamInterface<ChangeCase> {};

TEST_P(NavWorldChangeTest, NextPathAfterAChangeFollowsTheNewLayoutAndNothingElseRebuilds) {
    const ChangeCase& c = GetParam();
    AddGround("Ground", {0, 0, 0}, {20, 20});
    NavObstacleBox* box = AddBox(c.position, c.yawDegrees, c.size);
    box->SetCarve(c.startsCarving);
    box->GetGameObject().SetActive(c.startsActive);

    std::vector<Vector3> corners;
    ASSERT_EQ(Route(corners), PathStatus::Found);
    // An open route is a straight line with just its start and end, so a third corner means it
    // bends around the box.
    const bool blockedBefore = corners.size() > 2;
    EXPECT_EQ(blockedBefore, !c.blocksAfter.has_value()) << "the change must open or close the route";
    // Asking again and letting frames pass must both reuse the first mesh, hence the build count
    // of 1 below.
    ASSERT_EQ(Route(corners), PathStatus::Found);
    Step(2);
    EXPECT_EQ(Nav().BuildCount(), 1) << "no rebuild while the layout stays the same";

    c.change(*box);
    // A whole frame passes with the change pending, which shows that the frame update itself does
    // not build.
    Step();
    EXPECT_EQ(Nav().BuildCount(), 1) << "the rebuild waits for a request";
    ASSERT_EQ(Route(corners), PathStatus::Found);
    EXPECT_EQ(Nav().BuildCount(), 2);
    if (c.blocksAfter) {
        ASSERT_GT(corners.size(), 2u);
        // PathClearance is negative inside the footprint, so this rejects paths through the box as
        // well as paths that hug its sides.
        EXPECT_GT(PathClearance(corners, *c.blocksAfter), 0.25f);
    } else {
        EXPECT_EQ(corners.size(), 2u) << "the route is open again";
    }
}

const Vector3 Square{4, 2, 4};
// Half of Square on each axis, with the centre raised as AddBox does it.
const NavObstacle SquareAtOrigin{{0, 1, 0}, {2, 1, 2}, 0};

// The first five cases close the route along z = 0 and the last three open it. The turned wall is
// 10 long in x at z = 3; after 90 degrees it spans z -2 to 8 and so crosses the route. The grown
// box goes from z 3 to 7 to z -1 to 11, past the ground's edge at 10, which leaves only a way
// round on the negative side.
INSTANTIATE_TEST_SUITE_P(
    Changes, NavWorldChangeTest,
    testing::Values(
        ChangeCase{"MovedOntoTheRoute", {0, 0, 7}, 0, Square, true, true,
                   [](NavObstacleBox& b) { b.GetTransform().SetPosition({0, 0, 0}); }, SquareAtOrigin},
        ChangeCase{"TurnedAcrossTheRoute", {0, 0, 3}, 0, {10, 2, 0.5f}, true, true,
                   [](NavObstacleBox& b) { b.GetTransform().SetEulerAngles({0, 90, 0}); },
                   NavObstacle{{0, 1, 3}, {5, 1, 0.25f}, 90}},
        ChangeCase{"Enabled", {0, 0, 0}, 0, Square, false, true,
                   [](NavObstacleBox& b) { b.GetGameObject().SetActive(true); }, SquareAtOrigin},
        ChangeCase{"CarveTurnedOn", {0, 0, 0}, 0, Square, true, false, [](NavObstacleBox& b) { b.SetCarve(true); },
                   SquareAtOrigin},
        ChangeCase{"GrownOverTheRoute", {0, 0, 5}, 0, Square, true, true,
                   [](NavObstacleBox& b) { b.SetSize({4, 2, 12}); }, NavObstacle{{0, 1, 5}, {2, 1, 6}, 0}},
        ChangeCase{"Deactivated", {0, 0, 0}, 0, Square, true, true,
                   [](NavObstacleBox& b) { b.GetGameObject().SetActive(false); }, std::nullopt},
        ChangeCase{"ComponentDisabled", {0, 0, 0}, 0, Square, true, true,
                   [](NavObstacleBox& b) { b.SetEnabled(false); }, std::nullopt},
        ChangeCase{"Destroyed", {0, 0, 0}, 0, Square, true, true,
                   [](NavObstacleBox& b) { Destroy(&b.GetGameObject()); }, std::nullopt}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

TEST_F(NavWorldTest, AgentsGetNoPathWithoutGroundAndOneWarningUntilAGroundIsActive) {
    LogCapture log;
    GameObject* workers = GameObject::Create("Workers");
    std::vector<PathAgent*> agents;
    for (const char* name : {"A", "B"}) {
        GameObject* worker = GameObject::Create(name);
        worker->GetTransform().SetParent(&workers->GetTransform());
        agents.push_back(worker->AddComponent<PathAgent>());
    }
    for (int i = 0; i < 3; ++i) {
        // Boxes land at z 8, 0 and -8, so the layout differs in each round and the warning still
        // must not repeat.
        AddBox({0, 0, 8.0f - 8.0f * static_cast<float>(i)}, 0, Square);  // obstacles alone make no mesh
        for (PathAgent* agent : agents) {
            EXPECT_FALSE(agent->RequestPath(RouteStart, RouteEnd));
            EXPECT_FALSE(agent->HasPath());
        }
        Step();
    }
    // Six requests by two agents over three frames share a single warning.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, {"NavGround"}));
    EXPECT_EQ(Nav().Mesh().IsBuilt(), false);

    NavGround* ground = AddGround("Ground", {0, 0, 0}, {20, 20});
    // The middle box covers z -2 to 2, yet the gaps beside it leave a way through.
    EXPECT_TRUE(agents[0]->RequestPath(RouteStart, RouteEnd));
    EXPECT_TRUE(agents[0]->HasPath());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);

    // Having had a ground rearms the warning: the two requests below add one, not two.
    ground->GetGameObject().SetActive(false);
    std::vector<Vector3> corners;
    EXPECT_EQ(Route(corners), PathStatus::NoGround);
    EXPECT_EQ(Route(corners), PathStatus::NoGround);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u) << "warned again once the ground went away";
}

TEST_F(NavWorldTest, FirstActiveGroundInSearchOrderIsUsed) {
    // "Far" comes first in the hierarchy but becomes active after "Near" registered.
    NavGround* far = AddGround("Far", {100, 0, 0}, {20, 20});
    // Puts Far out of use before Near exists, so the later switch to Far shows that search order
    // counts, not the order of activation.
    far->GetGameObject().SetActive(false);
    NavGround* near = AddGround("Near", {0, 0, 0}, {20, 20});
    const Vector3 farStart{95, 0, 0};
    const Vector3 farEnd{105, 0, 0};
    std::vector<Vector3> corners;
    ASSERT_EQ(Route(corners), PathStatus::Found);
    EXPECT_EQ(Nav().Ground(), near);

    far->GetGameObject().SetActive(true);
    EXPECT_EQ(Nav().FindPath(farStart, farEnd, corners), PathStatus::Found);
    EXPECT_EQ(Nav().Ground(), far);
    // Near is still active, but only one ground is walkable at a time, and Far covers x 90 to 110.
    EXPECT_EQ(Route(corners), PathStatus::Unreachable) << "the other ground is not walkable";

    // Disabling just the component, with its object still active, is enough to hand over to Near.
    far->SetEnabled(false);
    EXPECT_EQ(Route(corners), PathStatus::Found);
    EXPECT_EQ(Nav().Ground(), near);
}

TEST_F(NavWorldTest, MovingTheGroundRebuildsAtItsNewPlace) {
    NavGround* ground = AddGround("Ground", {0, 0, 0}, {20, 20});
    std::vector<Vector3> corners;
    ASSERT_EQ(Route(corners), PathStatus::Found);
    ground->GetTransform().SetPosition({50, 2, 0});
    // The ground now covers x 40 to 60. This request triggers the second build and the one after
    // it reuses that mesh, so the count ends at 2.
    EXPECT_EQ(Route(corners), PathStatus::Unreachable);
    ASSERT_EQ(Nav().FindPath({45, 2, 0}, {55, 2, 0}, corners), PathStatus::Found);
    EXPECT_FLOAT_EQ(corners.back().y, 2.0f);
    EXPECT_EQ(Nav().BuildCount(), 2);
}

struct BadLayoutCase {
    const char* name;
    Vector2 groundSize;
    Vector3 boxSize;
    PathStatus status;
    LogLevel level;
    std::vector<std::string> fragments;
};

void PrintTo(const BadLayoutCase& c, std::ostream* os) { *os << c.name; }

class NavWorldBadLayoutTest : public NavWorldTest, public testing::WithParamInterface<BadLayoutCase> {};

// Repeats the request on an unchanged bad layout to show that the report is not repeated, then
// repairs both sizes to show that the failure does not stick.
TEST_P(NavWorldBadLayoutTest, IsReportedOnceAndMendedLayoutWorks) {
    const BadLayoutCase& c = GetParam();
    LogCapture log;
    NavGround* ground = AddGround("Ground", {0, 0, 0}, c.groundSize);
    NavObstacleBox* box = AddBox({0, 0, 0}, 0, c.boxSize);
    std::vector<Vector3> corners;
    EXPECT_EQ(Route(corners), c.status);
    EXPECT_EQ(Route(corners), c.status);
    EXPECT_EQ(log.Lines().size(), 1u);
    // Stops the test before `front()` is called on an empty list, as the EXPECT above lets it run
    // on.
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_EQ(log.Lines().front().level, c.level);
    for (const std::string& fragment : c.fragments) {
        EXPECT_NE(log.Lines().front().text.find(fragment), std::string::npos) << log.Lines().front().text;
    }

    ground->SetSize({20, 20});
    box->SetSize(Square);
    ASSERT_EQ(Route(corners), PathStatus::Found);
    EXPECT_GT(PathClearance(corners, SquareAtOrigin), 0.25f);
}

// A 30 x 30 building swallows the 20 x 20 ground, and a ground of width 0 has no area, so both
// fail to build. A negative box size is milder: the box is left out with a warning and the route
// is found.
INSTANTIATE_TEST_SUITE_P(
    Layouts, NavWorldBadLayoutTest,
    testing::Values(BadLayoutCase{"BuildingCoversTheGround", {20, 20}, {30, 2, 30}, PathStatus::MeshBuildFailed,
                                  LogLevel::Error, {"Ground", "no walkable ground"}},
                    BadLayoutCase{"GroundOfNoSize", {0, 20}, Square, PathStatus::MeshBuildFailed, LogLevel::Error,
                                  {"Ground", "0 x 20"}},
                    BadLayoutCase{"NegativeBoxSize", {20, 20}, {-4, 2, 4}, PathStatus::Found, LogLevel::Warning,
                                  {"Building", "left out", "-4"}}),
    [](const testing::TestParamInfo<BadLayoutCase>& info) { return std::string(info.param.name); });

TEST_F(NavWorldTest, LevelSceneBringsItsGroundAndBuildingsAndTakesThemAway) {
    std::string error;
    // Base has no transform entry, so its footprint matches SquareAtOrigin only if it defaults to
    // the origin.
    Scene* level = LoadSceneText(R"({"objects": [
        {"name": "Ground", "transform": {"position": [0, 0, 0]},
         "components": [{"type": "NavGround", "fields": {"_size": [20, 20]}}]},
        {"name": "Base", "components": [{"type": "NavObstacleBox", "fields": {"_center": [0, 1, 0], "_size": [4, 2, 4]}}]}
    ]})",
                                 &error);
    ASSERT_NE(level, nullptr) << error;
    std::vector<Vector3> corners;
    ASSERT_EQ(Route(corners), PathStatus::Found);
    EXPECT_GT(PathClearance(corners, SquareAtOrigin), 0.25f);

    _engine.Scenes().UnloadSceneAsync(level);
    // Unloading is asynchronous, so frames must pass before the scene count and the lost ground
    // can be checked.
    Step(2);
    ASSERT_EQ(_engine.Scenes().SceneCount(), 0);
    // Capturing starts only after the unload, so the count covers just the request below.
    LogCapture log;
    EXPECT_EQ(Route(corners), PathStatus::NoGround);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

}  // namespace
}  // namespace engine
