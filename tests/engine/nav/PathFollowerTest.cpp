/*
 * Tests the path follower by itself, without an engine, scene or clock. The follower keeps the
 * path, speed and facing but not the position: the caller hands in a position and a time step, and
 * gets back the next position and, while walking, a facing. The tests feed each returned position
 * into the next call and compare the result with times and places worked out from path length and
 * speed. They also cover long steps over several corners, paths too short to walk, missing paths,
 * and limited turning.
 */
#include "engine/nav/PathFollower.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr float FrameTime = 1.0f / 60.0f;
// No test here sets it, so the arrival times and the at-once cases hold only while the default
// stays the same.
constexpr float StoppingDistance = 0.05f;  // the follower's default

// An L of 6 m along +x, then 8 m along +z: 14 m in all.
const std::vector<Vector3> LPath{{0, 0, 0}, {6, 0, 0}, {6, 0, 8}};
constexpr float LPathLength = 14.0f;

// Projects the point onto each segment and clamps to its ends. It needs at least one corner, and
// neighbouring corners must differ because the projection divides by the squared segment length.
float DistanceToPolyline(Vector3 p, const std::vector<Vector3>& corners) {
    float best = glm::length(p - corners.front());
    for (size_t i = 1; i < corners.size(); ++i) {
        const Vector3 a = corners[i - 1];
        const Vector3 ab = corners[i] - a;
        const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        best = std::min(best, glm::length(p - (a + ab * t)));
    }
    return best;
}

void ExpectVectorNear(Vector3 actual, Vector3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The facing's forward direction on the ground plane, as a yaw in degrees.
float YawOf(const Quaternion& facing) {
    const Vector3 forward = facing * Axis::Forward;
    return glm::degrees(std::atan2(forward.x, forward.z));
}

// A walk that runs out of time keeps `reachedAt` at -1, which callers must rule out or let their
// lower bound catch.
struct Walk {
    float reachedAt = -1.0f;  // seconds; negative when the end was never reached
    Vector3 position{0.0f};
};

// Steps fixed frames until the end is reached, checking each frame against the speed cap and
// the polyline. `onFrame` runs before each frame with the time walked so far.
template <typename OnFrame>
Walk WalkPath(PathFollower& follower, float maxSeconds, OnFrame onFrame) {
    Walk walk;
    walk.position = follower.Corners().front();
    const int maxFrames = static_cast<int>(maxSeconds / FrameTime);
    for (int frame = 0; frame < maxFrames; ++frame) {
        // Comes before the step, so a speed set by the callback already applies to this frame and
        // to the cap checked below.
        onFrame(static_cast<float>(frame) * FrameTime, walk.position);
        EXPECT_FALSE(follower.ReachedEnd());
        const PathFollower::Step step = follower.Advance(walk.position, FrameTime);
        // The cap holds across corners too, since the straight line between two positions is no
        // longer than the way walked between them.
        EXPECT_LE(glm::length(step.position - walk.position), follower.MaxSpeed() * FrameTime + 1e-4f);
        EXPECT_LT(DistanceToPolyline(step.position, follower.Corners()), 1e-4f);
        walk.position = step.position;
        if (follower.ReachedEnd()) {
            // The frame's own time has passed once the end is reached, hence the extra one.
            walk.reachedAt = static_cast<float>(frame + 1) * FrameTime;
            return walk;
        }
    }
    return walk;
}

// The end is reached in the first frame that ends at or after `exactTime`; the slack allows
// for float error summed over a thousand frames.
void ExpectReachedFrameAfter(float reachedAt, float exactTime) {
    // At 4 m/s the 13.95 m to the stopping distance take 3.4875 s, or 209.25 frames. The end is
    // then noticed after frame 210, at 3.5 s, which lies within one frame of the exact time.
    constexpr float slack = 1e-3f;
    EXPECT_GE(reachedAt, exactTime - slack);
    EXPECT_LE(reachedAt, exactTime + FrameTime + slack);
}

class PathFollowerSpeedTest : public testing::TestWithParam<float> {};

TEST_P(PathFollowerSpeedTest, ReachesEndWhenDistanceOverSpeedHasPassed) {
    const float speed = GetParam();
    PathFollower follower;
    follower.SetMaxSpeed(speed);
    follower.SetPath(LPath);
    // Even the slowest speed, 0.5 m/s, needs only 27.9 s of the 60 allowed.
    const Walk walk = WalkPath(follower, 60.0f, [](float, Vector3) {});
    ASSERT_GT(walk.reachedAt, 0.0f);
    ExpectReachedFrameAfter(walk.reachedAt, (LPathLength - StoppingDistance) / speed);
    EXPECT_LE(glm::length(walk.position - LPath.back()), StoppingDistance + 1e-4f);
    // Once there, it stays put.
    const PathFollower::Step after = follower.Advance(walk.position, FrameTime);
    EXPECT_EQ(after.position, walk.position);
    // Without a facing the caller has nothing to apply, so an arrived walker keeps the way it last
    // looked.
    EXPECT_FALSE(after.facing.has_value());
}

INSTANTIATE_TEST_SUITE_P(Speeds, PathFollowerSpeedTest, testing::Values(0.5f, 1.0f, 2.5f, 4.0f, 7.0f));

// `positionAtChange` must agree with `firstSpeed` times `changeAt` along LPath: 4 m/s for 2 s is 8
// m, that is 6 m on the first leg and 2 m on the second, giving (6, 0, 2).
struct SpeedChangeCase {
    const char* name;
    float firstSpeed;
    float changeAt;  // seconds
    float secondSpeed;
    Vector3 positionAtChange;
};

class PathFollowerSpeedChangeTest : public testing::TestWithParam<SpeedChangeCase> {};

TEST_P(PathFollowerSpeedChangeTest, NewSpeedAppliesToTheWalkUnderWay) {
    const SpeedChangeCase& c = GetParam();
    PathFollower follower;
    follower.SetMaxSpeed(c.firstSpeed);
    follower.SetPath(LPath);
    bool changed = false;
    const Walk walk = WalkPath(follower, 60.0f, [&](float time, Vector3 position) {
        // The half frame absorbs rounding in the summed time, so the change lands on the intended
        // frame and not the next one.
        if (!changed && time >= c.changeAt - FrameTime / 2) {
            ExpectVectorNear(position, c.positionAtChange, 1e-3f);
            follower.SetMaxSpeed(c.secondSpeed);
            changed = true;
        }
    });
    ASSERT_TRUE(changed);
    const float walkedFirst = c.firstSpeed * c.changeAt;
    // The first case gives 3 + (13.95 - 3) / 3 = 6.65 s, the second 2 + (13.95 - 8) / 0.5 = 13.9
    // s.
    const float expected = c.changeAt + (LPathLength - StoppingDistance - walkedFirst) / c.secondSpeed;
    ExpectReachedFrameAfter(walk.reachedAt, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PathFollowerSpeedChangeTest,
    testing::Values(SpeedChangeCase{"SpeedUpOnFirstLeg", 1.0f, 3.0f, 3.0f, {3, 0, 0}},
                    SpeedChangeCase{"SlowDownOnSecondLeg", 4.0f, 2.0f, 0.5f, {6, 0, 2}}),
    [](const testing::TestParamInfo<SpeedChangeCase>& info) { return std::string(info.param.name); });

struct LongStepCase {
    float dt;
    Vector3 position;
    float yawDegrees;
    bool reached;
};

class PathFollowerLongStepTest : public testing::TestWithParam<LongStepCase> {};

// Three legs of 1 m are walked at 1 m/s, so `dt` in seconds is also the distance in metres. A step
// must carry its remainder over each corner and face along the leg it ends on.
TEST_P(PathFollowerLongStepTest, OneStepPassesEveryCornerItReaches) {
    const LongStepCase& c = GetParam();
    PathFollower follower;
    follower.SetMaxSpeed(1.0f);
    follower.SetPath({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {2, 0, 1}});
    const PathFollower::Step step = follower.Advance({0, 0, 0}, c.dt);
    ExpectVectorNear(step.position, c.position, 1e-5f);
    ASSERT_TRUE(step.facing.has_value());
    EXPECT_NEAR(YawOf(*step.facing), c.yawDegrees, 1e-3f);
    EXPECT_EQ(follower.ReachedEnd(), c.reached);
}

// A step of 1.5 uses up the first leg and goes 0.5 along +z, so the yaw is 0. A step of 9 is far
// more than the 3 m there are: it stops on the last corner, and this arriving step still reports a
// facing.
INSTANTIATE_TEST_SUITE_P(Steps, PathFollowerLongStepTest,
                         testing::Values(LongStepCase{0.5f, {0.5f, 0, 0}, 90, false},
                                         LongStepCase{1.5f, {1, 0, 0.5f}, 0, false},
                                         LongStepCase{2.5f, {1.5f, 0, 1}, 90, false},
                                         LongStepCase{9.0f, {2, 0, 1}, 90, true}));

TEST(PathFollowerTest, PathWithinStoppingDistanceIsReachedAtOnce) {
    const Vector3 here{3, 0, -2};
    // A single corner, a doubled one, an end 0.03 away, and a way out and back of 0.04 in all.
    // Each is shorter than the stopping distance, and the repeated corners give segments of no
    // length.
    const std::vector<std::vector<Vector3>> paths{
        {here}, {here, here}, {here, here + Vector3{0.03f, 0, 0}}, {here, here + Vector3{0, 0, 0.02f}, here}};
    for (const std::vector<Vector3>& path : paths) {
        PathFollower follower;
        follower.SetPath(path);
        EXPECT_TRUE(follower.HasPath());
        // True straight after SetPath, before any step is taken, while the path itself still
        // counts as present.
        EXPECT_TRUE(follower.ReachedEnd()) << path.size() << " corners";
        const PathFollower::Step step = follower.Advance(here, FrameTime);
        EXPECT_EQ(step.position, here);
        EXPECT_FALSE(step.facing.has_value());
    }
}

TEST(PathFollowerTest, StandsStillWithoutPathOrSpeed) {
    PathFollower follower;
    const Vector3 here{1, 0, 1};
    EXPECT_FALSE(follower.HasPath());
    // Having no path is not the same as having arrived, so both queries are false here and again
    // after Clear.
    EXPECT_FALSE(follower.ReachedEnd());
    EXPECT_EQ(follower.Advance(here, FrameTime).position, here);

    follower.SetPath(LPath);
    // A negative speed is stored as 0, so it can neither walk the path backwards nor be read back
    // as negative.
    follower.SetMaxSpeed(-3.0f);
    EXPECT_EQ(follower.MaxSpeed(), 0.0f);
    EXPECT_EQ(follower.Advance(LPath.front(), 1.0f).position, LPath.front());
    follower.SetMaxSpeed(2.0f);
    // The speed is positive again here, so only the negative time step can hold the walker in
    // place.
    EXPECT_EQ(follower.Advance(LPath.front(), -1.0f).position, LPath.front());

    follower.Clear();
    EXPECT_FALSE(follower.HasPath());
    EXPECT_FALSE(follower.ReachedEnd());
    EXPECT_EQ(follower.Advance(here, 1.0f).position, here);

    // An empty path counts as none, and is not treated as one already finished.
    follower.SetPath({});
    EXPECT_FALSE(follower.HasPath());
    EXPECT_EQ(follower.Advance(here, 1.0f).position, here);
}

struct FacingCase {
    const char* name;
    Vector3 direction;
    float yawDegrees;
};

class PathFollowerFacingTest : public testing::TestWithParam<FacingCase> {};

// Takes a single short step, which is enough to set the facing. The uphill case climbs 0.5 for
// each 1 along x and must still give a yaw of 90 with the up axis unmoved.
TEST_P(PathFollowerFacingTest, FacesTheWayItWalksTurningOnlyAboutUp) {
    const FacingCase& c = GetParam();
    PathFollower follower;
    follower.SetPath({{0, 0, 0}, c.direction * 5.0f});
    const PathFollower::Step step = follower.Advance({0, 0, 0}, FrameTime);
    ASSERT_TRUE(step.facing.has_value());
    // Compares angles around the circle, so that for the walk along -z a yaw of -180 matches the
    // expected 180.
    EXPECT_NEAR(std::remainder(YawOf(*step.facing) - c.yawDegrees, 360.0f), 0.0f, 1e-3f);
    ExpectVectorNear(*step.facing * Axis::Up, Axis::Up, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Directions, PathFollowerFacingTest,
                         testing::Values(FacingCase{"PlusZ", {0, 0, 1}, 0}, FacingCase{"PlusX", {1, 0, 0}, 90},
                                         FacingCase{"MinusZ", {0, 0, -1}, 180}, FacingCase{"MinusX", {-1, 0, 0}, -90},
                                         FacingCase{"Diagonal", {1, 0, -1}, 135},
                                         FacingCase{"UphillPlusX", {1, 0.5f, 0}, 90}),
                         [](const testing::TestParamInfo<FacingCase>& info) { return std::string(info.param.name); });

// `expectedYaw` is the yaw after `frames` steps; `degreesPerSecond` of 0 means the turn is not
// limited.
struct TurnCase {
    const char* name;
    float startYaw;
    float walkYaw;
    float degreesPerSecond;
    int frames;  // of 0.1 s
    float expectedYaw;
};

class PathFollowerTurnTest : public testing::TestWithParam<TurnCase> {};

TEST_P(PathFollowerTurnTest, SmoothedTurnIsCappedAndTakesTheShortWay) {
    const TurnCase& c = GetParam();
    PathFollower follower;
    follower.SetAngularSpeed(c.degreesPerSecond);
    // Set before the path, so the test also relies on SetPath keeping the facing.
    follower.SetFacing(glm::angleAxis(glm::radians(c.startYaw), Axis::Up));
    // The reverse of YawOf: sine on x and cosine on z, so a yaw of 0 walks along +z and 90 along
    // +x.
    const Vector3 direction{std::sin(glm::radians(c.walkYaw)), 0, std::cos(glm::radians(c.walkYaw))};
    // Long enough for the walk to last through the frames, since a step taken after arrival
    // returns no facing.
    follower.SetPath({{0, 0, 0}, direction * 100.0f});
    Vector3 position{0.0f};
    std::optional<Quaternion> facing;
    for (int i = 0; i < c.frames; ++i) {
        const PathFollower::Step step = follower.Advance(position, 0.1f);
        position = step.position;
        facing = step.facing;
    }
    ASSERT_TRUE(facing.has_value());
    EXPECT_NEAR(std::remainder(YawOf(*facing) - c.expectedYaw, 360.0f), 0.0f, 1e-2f);
}

// At 90 degrees per second a 0.1 s frame turns 9 degrees, so 5 frames give 45, and 15 frames stop
// at 90 instead of running on to 135. From 170 to -170 the short way is 20 degrees through 180, so
// one frame ends at 179, where the long way would give 161.
INSTANTIATE_TEST_SUITE_P(
    Turns, PathFollowerTurnTest,
    testing::Values(TurnCase{"OneFrame", 0, 90, 90, 1, 9}, TurnCase{"HalfWay", 0, 90, 90, 5, 45},
                    TurnCase{"ArrivesAndHolds", 0, 90, 90, 15, 90}, TurnCase{"AcrossBehind", 170, -170, 90, 1, 179},
                    TurnCase{"Instant", 0, -120, 0, 1, -120}),
    [](const testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
