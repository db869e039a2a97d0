#pragma once

#include <optional>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Walks a polyline of path corners at a capped speed, one frame at a time. It owns no
// position: the caller passes the agent's current position to Advance and applies the
// returned step, so the same follower drives a transform, a test or a benchmark alike.
// Advance allocates nothing.
class PathFollower {
public:
    struct Step {
        Vector3 position;                 // where the agent stands after the step
        std::optional<Quaternion> facing;  // yaw-only rotation toward the walk; unset when not moving
    };

    // Starts walking `corners` (as NavMesh::FindPath returns them: the first corner is the
    // agent's start). A path no longer than the stopping distance is reached at once; an
    // empty one is the same as Clear().
    void SetPath(std::vector<Vector3> corners);
    // Drops the path: HasPath() and ReachedEnd() become false.
    void Clear();

    // True from SetPath until Clear, also once the end is reached.
    [[nodiscard]] bool HasPath() const { return !_corners.empty(); }
    // True once the agent stands within the stopping distance of the last corner.
    [[nodiscard]] bool ReachedEnd() const { return _reachedEnd; }
    [[nodiscard]] const std::vector<Vector3>& Corners() const { return _corners; }

    // Metres per second; negative values count as 0. Takes effect on the next Advance, also
    // in the middle of a walk.
    [[nodiscard]] float MaxSpeed() const { return _maxSpeed; }
    void SetMaxSpeed(float metresPerSecond);
    // Metres; the walk ends when the agent is this close to the last corner. Default 0.05.
    [[nodiscard]] float StoppingDistance() const { return _stoppingDistance; }
    void SetStoppingDistance(float metres);
    // Degrees per second the facing may turn; 0 (the default) turns at once.
    [[nodiscard]] float AngularSpeed() const { return _angularSpeed; }
    void SetAngularSpeed(float degreesPerSecond);

    // The facing the follower turns from when smoothing; unset until it has moved or been told.
    [[nodiscard]] std::optional<Quaternion> Facing() const;
    // Tells the follower which way the agent faces now (only its yaw counts), so that a
    // smoothed turn starts from there instead of snapping.
    void SetFacing(const Quaternion& facing);

    // Moves from `current` toward the next corner by at most MaxSpeed() * dt metres, passing
    // as many corners as that distance reaches. dt is in seconds; negative counts as 0. With
    // no path or with the end reached, returns `current` unchanged and no facing.
    Step Advance(Vector3 current, float dt);

private:
    // Walks to corner `index` next, keeping a copy of it beside the rest of the walk's state.
    void Aim(size_t index);

    std::vector<Vector3> _corners;
    // The corner being walked to (a copy of _corners[_next] while _next is in range): a frame's
    // step reads it without visiting the corners' own storage.
    Vector3 _target{0.0f};
    size_t _next = 0;  // index of the corner being walked to
    bool _reachedEnd = false;
    float _maxSpeed = 2.0f;
    float _stoppingDistance = 0.05f;
    float _angularSpeed = 0.0f;
    std::optional<float> _yawDegrees;
};

}  // namespace engine
