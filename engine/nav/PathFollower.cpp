/*
 * Moves a point along a list of corners and turns a yaw toward the direction of travel, without
 * touching any scene object. SetPath loads the corners, and each Advance takes the caller's
 * position and frame time and returns the new position with an optional facing. Between calls it
 * keeps the next corner, the yaw and whether the end was reached; the position stays with the
 * caller.
 */
#include "engine/nav/PathFollower.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Shorter moves carry no usable direction.
constexpr float MinDirectionLength = 1e-5f;

float NonNegative(float value) { return std::isfinite(value) ? std::max(value, 0.0f) : 0.0f; }

// The angle in (-180, 180] equal to `degrees` modulo 360.
float WrapDegrees(float degrees) {
    // fmod keeps the sign of its input, so one correction is enough: 350 becomes -10, and -180
    // becomes 180.
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped > 180.0f) {
        wrapped -= 360.0f;
    } else if (wrapped <= -180.0f) {
        wrapped += 360.0f;
    }
    return wrapped;
}

Quaternion YawRotation(float degrees) { return glm::angleAxis(glm::radians(degrees), Axis::Up); }

}  // namespace

void PathFollower::Aim(size_t index) {
    _next = index;
    // An index equal to the corner count means the path is used up; _target then keeps its old
    // value and must not be read.
    if (_next < _corners.size()) _target = _corners[_next];
}

void PathFollower::SetPath(std::vector<Vector3> corners) {
    _corners = std::move(corners);
    Aim(0);
    _reachedEnd = false;
    if (_corners.empty()) {
        return;
    }
    float length = 0.0f;
    for (size_t i = 1; i < _corners.size(); ++i) {
        length += glm::length(_corners[i] - _corners[i - 1]);
    }
    // The length runs from the first corner to the last, not from the object. A single corner has
    // length 0 and so counts as reached at once.
    if (length <= _stoppingDistance) {
        Aim(_corners.size());
        _reachedEnd = true;
    }
}

// The yaw is kept, so a later path turns on from it.
void PathFollower::Clear() {
    _corners.clear();
    _next = 0;
    _reachedEnd = false;
}

void PathFollower::SetMaxSpeed(float metresPerSecond) { _maxSpeed = NonNegative(metresPerSecond); }

void PathFollower::SetStoppingDistance(float metres) { _stoppingDistance = NonNegative(metres); }

void PathFollower::SetAngularSpeed(float degreesPerSecond) { _angularSpeed = NonNegative(degreesPerSecond); }

std::optional<Quaternion> PathFollower::Facing() const {
    if (!_yawDegrees) {
        return std::nullopt;
    }
    return YawRotation(*_yawDegrees);
}

void PathFollower::SetFacing(const Quaternion& facing) {
    const Vector3 forward = facing * Axis::Forward;
    if (std::abs(forward.x) + std::abs(forward.z) < MinDirectionLength) {
        return;  // looking straight up or down: no yaw to keep
    }
    _yawDegrees = glm::degrees(std::atan2(forward.x, forward.z));
}

PathFollower::Step PathFollower::Advance(Vector3 current, float dt) {
    Step step{current, std::nullopt};
    if (_corners.empty() || _reachedEnd) {
        return step;
    }
    const size_t last = _corners.size() - 1;
    // The metres this step may cover: 3.5 m/s over 0.02 s gives 0.07 m. A negative or non-finite
    // dt gives 0.
    float budget = _maxSpeed * NonNegative(dt);
    Vector3 heading{0.0f};
    while (_next <= last) {
        const Vector3 toCorner = _target - step.position;
        const float distance = glm::length(toCorner);
        // Tested before the budget, so arrival is noticed even in a step of zero time. It applies
        // to the last corner alone, so a path that passes near its end earlier is not cut short.
        if (_next == last && distance <= _stoppingDistance) {
            _reachedEnd = true;
            break;
        }
        if (budget <= 0.0f) {
            break;
        }
        if (distance <= budget) {
            step.position = _target;
            // The remainder goes to the next leg: with 0.5 m to spend and a corner 0.2 m away, 0.3
            // m is left, so corners do not slow the walk.
            budget -= distance;
            Aim(_next + 1);
            // Coinciding corners give no direction and would divide by zero; the heading of the
            // previous leg stays.
            if (distance > MinDirectionLength) {
                heading = toCorner / distance;
            }
            continue;
        }
        heading = toCorner / distance;
        step.position += heading * budget;
        budget = 0.0f;  // one more pass checks the stopping distance from the new position
    }
    // The last corner itself was reached in the loop, as happens with a stopping distance of 0.
    if (_next > last) {
        _reachedEnd = true;
    }

    if (std::abs(heading.x) + std::abs(heading.z) < MinDirectionLength) {
        return step;  // no horizontal movement: keep the facing as it is
    }
    const float targetYaw = glm::degrees(std::atan2(heading.x, heading.z));
    const float maxTurn = _angularSpeed * NonNegative(dt);
    // Without a known yaw there is nothing to turn from, so the first heading is taken directly.
    if (!_yawDegrees || _angularSpeed <= 0.0f) {
        _yawDegrees = targetYaw;
    } else {
        // Wrapping picks the shorter way round: from 170 to -170 the difference of -340 becomes
        // 20. At 360 degrees per second and 0.02 s the yaw moves 7.2, to 177.2.
        const float turn = WrapDegrees(targetYaw - *_yawDegrees);
        _yawDegrees = std::abs(turn) <= maxTurn ? targetYaw : WrapDegrees(*_yawDegrees + std::copysign(maxTurn, turn));
    }
    step.facing = YawRotation(*_yawDegrees);
    return step;
}

}  // namespace engine
