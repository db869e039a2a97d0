/*
 * Drives path agents through whole engine frames and checks where they stand, when they arrive and
 * which way they face. A test puts a ground, maybe a building, and an agent into the world, in
 * code or from scene text, requests a path and then steps frames. Paths are found within the
 * request itself, and walking happens in the frames after it. Expected positions and times are
 * worked out from speed and path length, so they rest on the frame length being fixed. Further
 * suites change the speed, cancel, replace the walk, scale time, limit turning and load bad
 * settings.
 */
#include "engine/nav/PathAgent.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavGround.h"
#include "engine/nav/NavObstacleBox.h"
#include "engine/nav/NavWorld.h"
#include "engine/services/Log.h"
#include "engine/time/Time.h"
#include "support/EngineFixture.h"
#include "NavTestGeometry.h"

namespace engine {
namespace {

using navtest::FootprintDistance;
using navtest::HorizontalDistance;
using navtest::PathClearance;
using navtest::PathLength;

// Must equal the game time one Step() advances at time scale 1, because distances and arrival
// times below are derived from frame counts: 60 frames at 3 m/s are 3 m.
constexpr float FrameTime = 1.0f / 60.0f;
// Float error summed over a few hundred frames.
constexpr float TimeSlack = 1e-3f;

class PathAgentTest : public sandforge::test::EngineFixture {
protected:
    // A ground centred on the origin.
    void AddGround(Vector2 size) {
        GameObject* ground = GameObject::Create("Ground");
        ground->AddComponent<NavGround>()->SetSize(size);
    }

    // With the default angular speed of 0 the agent faces its walk at once, so tests that are not
    // about turning can ignore it.
    PathAgent* AddAgent(Vector3 position, float speed, float angularSpeed = 0.0f) {
        GameObject* worker = GameObject::Create("Worker");
        worker->GetTransform().SetPosition(position);
        auto* agent = worker->AddComponent<PathAgent>();
        agent->SetMaxSpeed(speed);
        agent->SetAngularSpeed(angularSpeed);
        return agent;
    }

    // Steps frames until the agent reports the end reached; returns the game seconds it took,
    // or a negative value when it did not arrive within `maxSeconds`. `onFrame` sees the
    // agent's position after each frame.
    template <class OnFrame>
    float WalkToEnd(const PathAgent& agent, float maxSeconds, OnFrame onFrame) {
        // Rounds up, so a limit that ends partway through a frame still gets that frame.
        const int maxFrames = static_cast<int>(std::ceil(maxSeconds / FrameTime));
        for (int frame = 1; frame <= maxFrames; ++frame) {
            Step();
            // Runs before the arrival check, so the position in the arriving frame is seen too.
            onFrame(agent.GetTransform().Position());
            if (agent.ReachedEndOfPath()) {
                return static_cast<float>(frame) * FrameTime;
            }
        }
        // Cannot be mistaken for a time, as the earliest arrival is one frame, or 1/60 s.
        return -1.0f;
    }
};

// A building placed across a walk under way: the agent's next request, made from where it
// stands, brings the mesh up to date and goes around it.
TEST_F(PathAgentTest, ABuildingPlacedMidWalkIsWalkedAroundFromTheNextRequest) {
    AddGround({40, 20});
    PathAgent* agent = AddAgent({-15, 0, 0}, 3.5f);
    ASSERT_TRUE(agent->RequestPath({-15, 0, 0}, {15, 0, 0}));
    EXPECT_EQ(agent->Corners().size(), 2u) << "open sand: a straight walk";
    // One second at 3.5 m/s brings the agent to x = -11.5, well short of where the building will
    // stand.
    Step(60);
    // Taken as a baseline so that the check below counts only the rebuild caused by the building.
    const int builds = Engine::Current().Navigation().BuildCount();

    // Worked out by hand from the values set below: the box centre added to the object's position,
    // and half of each size. It covers x 2 to 6 and z -3 to 3.
    const NavObstacle footprint{{4, 1, 0}, {2, 1, 3}, 0};
    GameObject* building = GameObject::Create("Building");
    building->GetTransform().SetPosition({4, 0, 0});
    auto* box = building->AddComponent<NavObstacleBox>();
    box->SetCenter({0, 1, 0});
    box->SetSize({4, 2, 6});
    const Vector3 here = agent->GetTransform().Position();
    // Guards the setup: without a building in the way, the clearance check at the end would prove
    // nothing. The line runs through the middle, where the nearer pair of sides is 2 m off, so the
    // value is about -2.
    ASSERT_LT(PathClearance({here, {15, 0, 0}}, footprint), 0.0f) << "the building stands across the walk";
    // No frame is stepped after placing the building, so the request itself has to notice it and
    // rebuild.
    ASSERT_TRUE(agent->RequestPath(here, {15, 0, 0}));
    EXPECT_EQ(Engine::Current().Navigation().BuildCount(), builds + 1);
    ASSERT_GE(agent->Corners().size(), 3u);

    float clearance = 1e9f;
    // The limit is the time the whole path takes at 3.5 m/s plus a second to spare, so a stuck
    // agent fails instead of looping on.
    const float arrival = WalkToEnd(*agent, PathLength(agent->Corners()) / 3.5f + 1.0f, [&](Vector3 position) {
        clearance = std::min(clearance, FootprintDistance(position, footprint));
    });
    ASSERT_GT(arrival, 0.0f) << "never reached the end";
    // Measured at the positions actually walked, not along the planned corners.
    EXPECT_GT(clearance, 0.25f);
}

// One building described twice: as scene text for the engine and as a footprint for the checks.
// The two must be kept in step by hand, since the test compares the walk against `footprint`
// alone.
struct AroundCase {
    const char* name;
    std::string building;   // the scene entry of the building, with its NavObstacleBox
    NavObstacle footprint;  // the building's world footprint, worked out by hand
    float speed;
    Vector3 start;
    Vector3 end;
};

void PrintTo(const AroundCase& c, std::ostream* os) { *os << c.name; }

class PathAgentAroundTest : public PathAgentTest, public testing::WithParamInterface<AroundCase> {};

// Loads a scene with ground, building and worker, then checks the plan, the clearance along the
// walk and the arrival time.
TEST_P(PathAgentAroundTest, WalksAroundTheBuildingWithoutEnteringItAndArrivesInTime) {
    const AroundCase& c = GetParam();
    // Doubled braces come out as single JSON braces, and the single pairs are filled in order with
    // the building, the start position and the speed. The stopping distance of 0.05 written here
    // is the one the time and distance bounds below count on.
    const std::string scene = fmt::format(
        R"({{"objects": [
        {{"name": "Ground", "components": [{{"type": "NavGround", "fields": {{"_size": [20, 20]}}}}]}},
        {},
        {{"name": "Worker", "transform": {{"position": [{}, {}, {}]}},
         "components": [{{"type": "PathAgent",
                         "fields": {{"_maxSpeed": {}, "_stoppingDistance": 0.05, "_angularSpeed": 0}}}}]}}]}})",
        c.building, c.start.x, c.start.y, c.start.z, c.speed);
    std::string error;
    ASSERT_NE(LoadSceneText(scene, &error), nullptr) << error;
    auto* agent = FindObject("Worker")->GetComponent<PathAgent>();
    ASSERT_NE(agent, nullptr);
    // Also catches a footprint that was worked out wrongly and does not lie on the line.
    ASSERT_LT(PathClearance({c.start, c.end}, c.footprint), 0.0f)
        << "the straight line must cross the building";

    ASSERT_TRUE(agent->RequestPath(c.start, c.end));
    EXPECT_TRUE(agent->HasPath()) << "the path is there in the frame of the request";
    EXPECT_FALSE(agent->ReachedEndOfPath());
    // A copy, so the corners checked and measured here stay those of the plan whatever the agent
    // does with its own list during the walk.
    const std::vector<Vector3> corners = agent->Corners();
    ASSERT_GE(corners.size(), 3u);
    // The end lies on open ground, so the path must lead to it and not merely near it.
    EXPECT_LT(HorizontalDistance(corners.back(), c.end), 1e-3f);
    const float length = PathLength(corners);

    float clearance = 1e9f;
    const float arrival = WalkToEnd(*agent, length / c.speed + 1.0f, [&](Vector3 position) {
        clearance = std::min(clearance, FootprintDistance(position, c.footprint));
    });
    // Clear of the footprint by the agent's radius, less the mesh's voxel error.
    EXPECT_GT(clearance, 0.25f);
    ASSERT_GT(arrival, 0.0f) << "never reached the end";
    EXPECT_TRUE(agent->HasPath());
    // The agent may stop up to 0.05 m early, and arrival is only noticed at the end of a frame. A
    // 14 m path at 3.5 m/s would have to take between about 3.986 s and 4.017 s, give or take the
    // slack.
    EXPECT_GE(arrival, (length - 0.05f) / c.speed - TimeSlack);
    EXPECT_LE(arrival, length / c.speed + FrameTime + TimeSlack);
    EXPECT_LE(HorizontalDistance(agent->GetTransform().Position(), c.end), 0.05f + 1e-3f);
}

// Square and the offset case leave `_carve` out, so they count on a box carving by default. In the
// offset case the site's position (0, 0, 1) added to the turned centre gives (-3, 1, 1), and at
// yaw 90 the 6 m side lies along z. The footprint thus covers x -4 to -2 and z -2 to 4, across the
// route at z = 0.
INSTANTIATE_TEST_SUITE_P(
    Buildings, PathAgentAroundTest,
    testing::Values(
        AroundCase{"Square",
                   R"({"name": "Building", "components": [{"type": "NavObstacleBox",
                        "fields": {"_center": [0, 1, 0], "_size": [4, 2, 4]}}]})",
                   {{0, 1, 0}, {2, 1, 2}, 0},
                   3.5f,
                   {-6, 0, 0.3f},
                   {6, 0, -0.3f}},
        AroundCase{"Turned45",
                   R"({"name": "Building", "transform": {"rotation": [0, 45, 0]},
                       "components": [{"type": "NavObstacleBox",
                        "fields": {"_center": [0, 1, 0], "_size": [5, 2, 2], "_carve": true}}]})",
                   {{0, 1, 0}, {2.5f, 1, 1}, 45},
                   2.0f,
                   {-6, 0, 0},
                   {6, 0, 0}},
        // A child turned 30 degrees under a site turned 60: the offset centre turns with the
        // world yaw of 90 degrees, (0, 1, -3) becoming (-3, 1, 0). Unturned, the box would stand
        // across the detour around the true one.
        AroundCase{"OffsetCentreUnderTurnedParent",
                   R"({"name": "Site", "transform": {"position": [0, 0, 1], "rotation": [0, 60, 0]},
                       "children": [{"name": "Building", "transform": {"rotation": [0, 30, 0]},
                         "components": [{"type": "NavObstacleBox",
                          "fields": {"_center": [0, 1, -3], "_size": [6, 2, 2]}}]}]})",
                   {{-3, 1, 1}, {3, 1, 1}, 90},
                   5.0f,
                   {-6, 0, 0},
                   {6, 0, 0}}),
    [](const testing::TestParamInfo<AroundCase>& info) { return std::string(info.param.name); });

// `after` may be 0, which means the agent halts but keeps its path; the test takes a separate
// branch for it.
struct SpeedChangeCase {
    const char* name;
    float before;    // m/s
    float after;     // m/s
    int switchFrame;  // frames walked at `before`
};

void PrintTo(const SpeedChangeCase& c, std::ostream* os) { *os << c.name; }

class PathAgentSpeedChangeTest : public PathAgentTest, public testing::WithParamInterface<SpeedChangeCase> {};

// Changes the speed without a new request. In the Faster case 2 m/s for 1 s leads from x -10 to
// -8, and one more second at 5 m/s to x -3.
TEST_P(PathAgentSpeedChangeTest, NewSpeedAppliesToTheWalkUnderWay) {
    const SpeedChangeCase& c = GetParam();
    AddGround({30, 6});
    const Vector3 start{-10, 0, 0};
    const Vector3 end{10, 0, 0};
    PathAgent* agent = AddAgent(start, c.before);
    ASSERT_TRUE(agent->RequestPath(start, end));
    Step(c.switchFrame);
    const float switchTime = static_cast<float>(c.switchFrame) * FrameTime;
    const float walked = c.before * switchTime;
    EXPECT_NEAR(agent->GetTransform().Position().x, start.x + walked, 1e-3f);

    agent->SetMaxSpeed(c.after);
    EXPECT_FLOAT_EQ(agent->MaxSpeed(), c.after);
    Step(60);
    // The added distance is `after` times one second, as 60 frames were stepped. The cap at the
    // end keeps the formula right for cases fast enough to arrive within that second.
    EXPECT_NEAR(agent->GetTransform().Position().x, std::min(start.x + walked + c.after, end.x), 1e-3f);

    // Handled apart because the arrival time below divides by the new speed. A halted agent still
    // has its path and has not reached the end, unlike a cancelled one.
    if (c.after == 0.0f) {
        Step(120);
        EXPECT_NEAR(agent->GetTransform().Position().x, start.x + walked, 1e-3f);
        EXPECT_TRUE(agent->HasPath());
        EXPECT_FALSE(agent->ReachedEndOfPath());
        return;
    }
    // Time before the change plus the rest of the 20 m at the new speed: Faster gives 1 + 18 / 5 =
    // 4.6 s, Slower 0.5 + 18 / 1 = 18.5 s.
    const float expected = switchTime + (end.x - start.x - walked) / c.after;
    // The 1.0 stands for the 60 frames already stepped at the new speed. If the agent never
    // arrives, the -1 cancels it and the sum falls back to `switchTime`, which fails the lower
    // bound.
    const float arrival = switchTime + 1.0f + WalkToEnd(*agent, expected, [](Vector3) {});
    EXPECT_GE(arrival, expected - 0.05f / c.after - TimeSlack);
    EXPECT_LE(arrival, expected + FrameTime + TimeSlack);
}

INSTANTIATE_TEST_SUITE_P(Speeds, PathAgentSpeedChangeTest,
                         testing::Values(SpeedChangeCase{"Faster", 2.0f, 5.0f, 60},
                                         SpeedChangeCase{"Slower", 4.0f, 1.0f, 30},
                                         SpeedChangeCase{"Stopped", 3.0f, 0.0f, 60}),
                         [](const testing::TestParamInfo<SpeedChangeCase>& info) {
                             return std::string(info.param.name);
                         });

// Holds a pointer to the member function to call, so both ways of cancelling go through the same
// checks.
struct CancelCase {
    const char* name;
    void (PathAgent::*cancel)();
};

void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

class PathAgentCancelTest : public PathAgentTest, public testing::WithParamInterface<CancelCase> {};

TEST_P(PathAgentCancelTest, StopsWhereItStandsAndWalksOnFromThereWhenAskedAgain) {
    AddGround({30, 6});
    PathAgent* agent = AddAgent({-10, 0, 0}, 3.0f);
    ASSERT_TRUE(agent->RequestPath({-10, 0, 0}, {10, 0, 0}));
    Step(60);
    const Vector3 stoppedAt = agent->GetTransform().Position();
    EXPECT_NEAR(stoppedAt.x, -7.0f, 1e-3f);

    (agent->*GetParam().cancel)();
    EXPECT_FALSE(agent->HasPath());
    EXPECT_FALSE(agent->ReachedEndOfPath());
    EXPECT_TRUE(agent->Corners().empty());
    Step(60);
    // Compared without tolerance: a cancelled agent must not move at all, not even by a rounding
    // error.
    EXPECT_EQ(agent->GetTransform().Position(), stoppedAt);

    // Only the end is given here, so the agent must start the path from its own position, as the
    // first corner then shows.
    ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
    EXPECT_LT(HorizontalDistance(agent->Corners().front(), stoppedAt), 1e-3f);
    Step(60);
    // One more second at 3 m/s from x = -7, which shows that the speed setting outlives the
    // cancel.
    EXPECT_NEAR(agent->GetTransform().Position().x, -4.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Calls, PathAgentCancelTest,
                         testing::Values(CancelCase{"CancelRequest", &PathAgent::CancelRequest},
                                         CancelCase{"ResetPath", &PathAgent::ResetPath}),
                         [](const testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

class PathAgentTimeScaleTest : public PathAgentTest, public testing::WithParamInterface<float> {};

TEST_P(PathAgentTimeScaleTest, WalksOnTheScaledGameClock) {
    AddGround({30, 6});
    PathAgent* agent = AddAgent({-10, 0, 0}, 3.0f);
    ASSERT_TRUE(agent->RequestPath({-10, 0, 0}, {10, 0, 0}));
    // Set after the request, so the scale acts on a walk under way. Sixty frames at scales 0, 0.5
    // and 2 should end at x -10, -8.5 and -4.
    Time::SetTimeScale(GetParam());
    Step(60);
    EXPECT_NEAR(agent->GetTransform().Position().x, -10.0f + 3.0f * GetParam(), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Scales, PathAgentTimeScaleTest, testing::Values(0.0f, 0.5f, 2.0f));

// `found` and `reachedAtOnce` are the state right after the request, before another frame is
// stepped.
struct RequestCase {
    const char* name;
    Vector3 endOffset;  // from where the agent stands when it asks
    bool found;
    bool reachedAtOnce;
};

void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

class PathAgentRequestTest : public PathAgentTest, public testing::WithParamInterface<RequestCase> {};

// Starts a walk along +z, then asks for another end after 10 frames, about 0.5 m in. Whether or
// not the second request succeeds, the first walk must be gone.
TEST_P(PathAgentRequestTest, RequestReplacesTheWalkUnderWay) {
    const RequestCase& c = GetParam();
    AddGround({20, 20});
    PathAgent* agent = AddAgent({-5, 0, 0}, 3.0f);
    ASSERT_TRUE(agent->RequestPath({-5, 0, 0}, {-5, 0, 8}));
    Step(10);
    const Vector3 from = agent->GetTransform().Position();
    const Vector3 end = from + c.endOffset;

    LogCapture log;
    EXPECT_EQ(agent->RequestPath(from, end), c.found);
    // A failed request leaves no path at all instead of falling back to the old one.
    EXPECT_EQ(agent->HasPath(), c.found);
    EXPECT_EQ(agent->ReachedEndOfPath(), c.reachedAtOnce);
    EXPECT_EQ(log.Count(LogLevel::Warning), c.found ? 0u : 1u);
    if (!c.found) {
        EXPECT_TRUE(log.Contains(LogLevel::Warning, {"Worker", "no path"}));
    }

    Step(30);
    const Vector3 now = agent->GetTransform().Position();
    if (c.found && !c.reachedAtOnce) {
        // Thirty frames are 0.5 s, and at 3 m/s that makes 1.5 m.
        const Vector3 expected = from + glm::normalize(c.endOffset) * 1.5f;
        EXPECT_LT(glm::length(now - expected), 1e-3f) << "walks half a second toward the new end";
    } else {
        EXPECT_EQ(now, from) << "the old walk does not go on";
    }
}

// From x = -5 the first end lies at x = 1 on the ground and the last at x = 55, far beyond its
// edge at 10. The 0.03 m offset is under the stopping distance, so that path counts as found and
// finished at once.
INSTANTIATE_TEST_SUITE_P(
    Ends, PathAgentRequestTest,
    testing::Values(RequestCase{"Elsewhere", {6, 0, 0}, true, false},
                    RequestCase{"WithinStoppingDistance", {0.03f, 0, 0}, true, true},
                    RequestCase{"OffTheGround", {60, 0, 0}, false, false}),
    [](const testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

class PathAgentTurnTest : public PathAgentTest, public testing::WithParamInterface<float> {};

// Yaw of the object's forward axis in degrees (0 = +z, 90 = +x).
float YawOf(const Transform& transform) {
    // Leaves out the forward axis's y, so a tilt up or down does not change the yaw.
    const Vector3 forward = transform.Forward();
    return glm::degrees(std::atan2(forward.x, forward.z));
}

// The walk is 20 m at 2 m/s, so the agent is still under way through all 60 frames checked.
TEST_P(PathAgentTurnTest, TurnsFromItsOwnFacingTowardTheWalkAboutUpOnly) {
    const float angularSpeed = GetParam();
    AddGround({30, 6});
    PathAgent* agent = AddAgent({-10, 0, 0}, 2.0f, angularSpeed);
    // Looking along +z and tilted, as something else left it.
    agent->GetTransform().SetRotation(EulerDegrees({20, 0, 0}));
    ASSERT_TRUE(agent->RequestPath({-10, 0, 0}, {10, 0, 0}));
    for (int frame = 1; frame <= 60; ++frame) {
        Step();
        const float elapsed = static_cast<float>(frame) * FrameTime;
        // An angular speed of 0 means no limit, so the full 90 degrees are due in the first frame.
        // At 90 degrees per second frame 30 gives 45, and at 180 the turn is complete by then.
        const float expected = angularSpeed == 0.0f ? 90.0f : std::min(90.0f, angularSpeed * elapsed);
        EXPECT_NEAR(YawOf(agent->GetTransform()), expected, 0.1f) << "frame " << frame;
        // Holds from the first frame on: the 20 degree tilt is dropped at once, while only the yaw
        // is eased.
        EXPECT_LT(glm::length(agent->GetTransform().Up() - Axis::Up), 1e-4f) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(AngularSpeeds, PathAgentTurnTest, testing::Values(0.0f, 90.0f, 180.0f));

// The values come from scene text rather than the setters. Each negative field brings its own
// warning naming the object, field and value, and the valid stopping distance is kept without one.
TEST_F(PathAgentTest, AuthoredNegativeSettingsAreWarnedAboutAndCountAsZero) {
    LogCapture log;
    std::string error;
    ASSERT_NE(LoadSceneText(R"({"objects": [{"name": "Worker", "components": [{"type": "PathAgent",
        "fields": {"_maxSpeed": -2, "_stoppingDistance": 0.2, "_angularSpeed": -90}}]}]})",
                            &error),
              nullptr)
        << error;
    const auto* agent = FindObject("Worker")->GetComponent<PathAgent>();
    EXPECT_EQ(agent->MaxSpeed(), 0.0f);
    EXPECT_FLOAT_EQ(agent->StoppingDistance(), 0.2f);
    EXPECT_EQ(agent->AngularSpeed(), 0.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, {"Worker", "_maxSpeed", "-2"}));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, {"Worker", "_angularSpeed", "-90"}));
}

}  // namespace
}  // namespace engine
