#pragma once

#include <optional>

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/nav/PathFollower.h"

namespace engine {

// Walks its object along paths of the level's navigation mesh (the engine's NavWorld), and
// turns it to face the way it walks (yaw only).
//
// A request computes the path at once, inside the call: when RequestPath returns true,
// HasPath() is already true in the same frame, and the object starts moving in the next
// Update phase. Each Update moves the object toward the next corner by at most
// MaxSpeed() * Time::DeltaTime() metres (the scaled game clock: a time scale of 0 freezes the
// walk), passing corners as the distance reaches them, until it stands within
// StoppingDistance() of the end; then ReachedEndOfPath() turns true and the agent stops
// moving and turning, leaving its rotation to others. The object walks on the ground plane:
// its height becomes the ground's.
//
//   co_await WaitUntil([agent] { return agent->HasPath(); });
//   co_await WaitUntil([agent] { return agent->ReachedEndOfPath(); });
//
// The walk runs only while the component is active and enabled; a path kept while inactive
// resumes on reactivation. No call throws.
class PathAgent : public Component {
public:
    static void Reflect(TypeBuilder<PathAgent>& type);

    // Drops the current request and path: the object stays where it stands, HasPath() and
    // ReachedEndOfPath() become false.
    void ResetPath();
    // The same as ResetPath().
    void CancelRequest() { ResetPath(); }

    // Replaces the current path with the path from `start` to `end` (world positions; each is
    // moved to the nearest walkable ground). The object walks from where it stands to the
    // path's first corner, then along the rest. Returns false and leaves the agent without a
    // path (HasPath() false) when no path exists: no ground (NavWorld logs that once), no mesh,
    // or ends that are off the ground or not connected (a warning naming the object and the
    // two points). A rebuild of the mesh after a level change happens inside this call.
    bool RequestPath(Vector3 start, Vector3 end);
    // RequestPath from the object's current position.
    bool SetDestination(Vector3 end);

    // True from a successful request until ResetPath or a failed request, also once the end is
    // reached.
    [[nodiscard]] bool HasPath() const { return _follower.HasPath(); }
    // True once the object stands within StoppingDistance() of the path's end.
    [[nodiscard]] bool ReachedEndOfPath() const { return _follower.ReachedEnd(); }
    // The corners of the current path (empty without one); the first is the snapped start.
    [[nodiscard]] const std::vector<Vector3>& Corners() const { return _follower.Corners(); }

    // Metres per second, >= 0 (negative values count as 0). A change applies from the next
    // Update, also to a walk under way.
    [[nodiscard]] float MaxSpeed() const { return _maxSpeed; }
    void SetMaxSpeed(float metresPerSecond);
    // Metres, >= 0; how close to the end counts as arrived. Applies to the next request.
    [[nodiscard]] float StoppingDistance() const { return _stoppingDistance; }
    void SetStoppingDistance(float metres);
    // Degrees per second, >= 0, that the facing may turn; 0 turns at once.
    [[nodiscard]] float AngularSpeed() const { return _angularSpeed; }
    void SetAngularSpeed(float degreesPerSecond);

protected:
    void Awake() override;
    void Update() override;

private:
    float _maxSpeed = 3.5f;
    float _stoppingDistance = 0.05f;
    float _angularSpeed = 360.0f;
    // The object's transform (fixed for the object's life), kept beside the walk's state so a
    // frame's step does not visit the game object.
    Transform* _transform = nullptr;
    PathFollower _follower;
    // The rotation this agent last gave its object: while the object still has it, the
    // follower's own yaw stands and need not be read back from the rotation.
    std::optional<Quaternion> _written;
};

}  // namespace engine
