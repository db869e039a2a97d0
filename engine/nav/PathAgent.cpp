/*
 * Walks an object along paths from the engine's NavWorld. A request fetches the corners and hands
 * them to _follower, which holds the state of the walk; each Update passes it the current speeds,
 * pose and frame time and writes the resulting step to the transform. Awake must run before the
 * first Update with a path, because it caches the transform that Update uses.
 */
#include "engine/nav/PathAgent.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/nav/NavWorld.h"
#include "engine/services/Log.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

// The value a setter keeps: negative and non-finite values count as 0.
float NonNegative(float value) { return std::isfinite(value) && value > 0.0f ? value : 0.0f; }

}  // namespace

void PathAgent::Awake() {
    _transform = &GetTransform();
    // Authored values arrive without the setters; check them once here.
    const auto check = [this](const char* field, float& value) {
        const float kept = NonNegative(value);
        // A NaN is caught too, since it compares unequal to the 0 that replaces it.
        if (kept != value) {
            Log::Warning("PathAgent on '{}': {} is {}; it must be >= 0, using {}", GetGameObject().HierarchyPath(),
                         field, value, kept);
            value = kept;
        }
    };
    check("_maxSpeed", _maxSpeed);
    check("_stoppingDistance", _stoppingDistance);
    check("_angularSpeed", _angularSpeed);
}

void PathAgent::ResetPath() { _follower.Clear(); }

bool PathAgent::RequestPath(Vector3 start, Vector3 end) {
    // Must come before SetPath, which compares the path's length with this distance to decide
    // whether the walk is over at once.
    _follower.SetStoppingDistance(_stoppingDistance);
    std::vector<Vector3> corners;
    const NavWorld::PathStatus status = Engine::Current().Navigation().FindPath(start, end, corners);
    if (status != NavWorld::PathStatus::Found) {
        // Drops the earlier path as well, so a failed request stops a walk under way.
        _follower.Clear();
        // NavWorld reports a missing ground or a failed build itself, once.
        if (status == NavWorld::PathStatus::Unreachable) {
            Log::Warning("PathAgent on '{}': no path from ({}, {}, {}) to ({}, {}, {})",
                         GetGameObject().HierarchyPath(), start.x, start.y, start.z, end.x, end.y, end.z);
        }
        return false;
    }
    _follower.SetPath(std::move(corners));
    return true;
}

// Asks for the transform instead of using the cached pointer, so this does not depend on Awake.
bool PathAgent::SetDestination(Vector3 end) { return RequestPath(GetTransform().Position(), end); }

void PathAgent::SetMaxSpeed(float metresPerSecond) { _maxSpeed = NonNegative(metresPerSecond); }

void PathAgent::SetStoppingDistance(float metres) { _stoppingDistance = NonNegative(metres); }

void PathAgent::SetAngularSpeed(float degreesPerSecond) { _angularSpeed = NonNegative(degreesPerSecond); }

void PathAgent::Update() {
    if (!_follower.HasPath() || _follower.ReachedEnd()) {
        return;
    }
    Transform& transform = *_transform;
    if (_follower.MaxSpeed() != _maxSpeed) _follower.SetMaxSpeed(_maxSpeed);
    if (_follower.AngularSpeed() != _angularSpeed) _follower.SetAngularSpeed(_angularSpeed);
    // Others may have turned the object (a tween at the end of the last walk): turn from there.
    const Quaternion rotation = transform.Rotation();
    // On the first step _written is empty, so the follower starts from the object's own rotation
    // instead of snapping to the path's direction.
    if (!_written || rotation != *_written) _follower.SetFacing(rotation);
    const PathFollower::Step step = _follower.Advance(transform.Position(), Time::DeltaTime());
    transform.SetPosition(step.position);
    // No facing comes back when the step had no horizontal movement; the rotation is then left
    // alone.
    if (step.facing) {
        transform.SetRotation(*step.facing);
        // Stores what the transform reports, not the value passed in, because the next Update
        // compares exactly against transform.Rotation().
        _written = transform.Rotation();
    }
}

void PathAgent::Reflect(TypeBuilder<PathAgent>& type) {
    type.Field("_maxSpeed", &PathAgent::_maxSpeed)
        .Field("_stoppingDistance", &PathAgent::_stoppingDistance)
        .Field("_angularSpeed", &PathAgent::_angularSpeed);
}

SF_REGISTER_COMPONENT(PathAgent, "PathAgent", Component);

}  // namespace engine
