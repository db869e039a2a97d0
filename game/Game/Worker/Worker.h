#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/time/Routine.h"
#include "engine/tween/Tween.h"

namespace DefaultNamespace::Game::Scriptables {
class FloatVariable;
}
namespace engine {
class Animator;
class PathAgent;
class Transform;
}  // namespace engine
class Harvester;
class Tent;
class WorkerStandPoint;

// One small character spawned by a tent. Idle at its tent until the worker registry assigns it
// to a harvester; then it walks once to a free stand point and harvests there in an endless
// cycle, delivering the harvester's whole output value at the end of every cycle, until it is
// released and walks home.
//
// The work loop and the release run as timed routines on the worker registry (WorkerManager),
// which hands their handles to the worker (SetFlowRoutine). One walk at a time: a new
// assignment or a release stops the routine that owns the walk in progress, so the abandoned
// walk's turn, its arrival action and the steps after it never run.
//
// Needs, on its own object, an engine::PathAgent; among its children (or itself) an
// engine::Animator with the triggers "Walk", "Spice", "Refinery" and "Idle". Both are found on
// the first frame, which must come before the first assignment.
class Worker : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<Worker>& type);

    // Animator ids of the four triggers, computed once.
    static const int Walk;
    static const int Spice;
    static const int Refinery;
    static const int Idle;

    // The shared movement speed of its tent's workers; set by the tent before the first frame.
    [[nodiscard]] DefaultNamespace::Game::Scriptables::FloatVariable* MovementSpeedScriptable() const;
    void SetMovementSpeedScriptable(DefaultNamespace::Game::Scriptables::FloatVariable* speed);
    [[nodiscard]] bool IsIdle() const { return _isIdle; }
    void SetIsIdle(bool idle) { _isIdle = idle; }
    [[nodiscard]] ::WorkerStandPoint* WorkerStandPoint() const;
    void SetWorkerStandPoint(::WorkerStandPoint* point);
    [[nodiscard]] ::Tent* Home() const;
    void SetHome(::Tent* tent);
    [[nodiscard]] bool HasBeenAssigned() const { return _hasBeenAssigned; }
    void SetHasBeenAssigned(bool assigned) { _hasBeenAssigned = assigned; }
    // The visible body (the object carrying the animator); null before the first frame.
    [[nodiscard]] engine::GameObject* Model() const;
    // The harvester it works for, or null.
    [[nodiscard]] Harvester* SelectedHarvester() const;

    // The path agent's maximum speed, walks in progress included.
    void MovementSpeed(float speed);

    // The work loop: claims a stand point of `harvester`, walks there, then harvests cycle after
    // cycle while assigned. With no harvester it idles frame after frame until released.
    engine::Routine WorkerFlow(Harvester* harvester);
    // The release: stops the work (a cycle in progress delivers nothing; a walk to the stand
    // point ends without its arrival action), turns idle and unassigned at once, walks home and
    // fires "Idle" there.
    engine::Routine MoveToTent();
    // One harvest cycle: work trigger, wait the harvester's duration (read at the start), then
    // deliver its output value (read at the end, truncated toward zero) with an income text.
    engine::Routine StartHarvestingSpice(Harvester* harvester);
    // The walk to a stand point; on arrival the selected harvester swaps the body for a helicopter.
    engine::Routine MoveToSpiceWorkingPoint(::WorkerStandPoint* workerStandPoint);
    // One walk to `target`'s position, then a 0.2 s turn to its rotation, then `onComplete`.
    engine::Routine Move(engine::Transform* target, std::function<void()> onComplete);

    // The routine that owns the worker's walk (a work loop or a release), started by the
    // registry. A previous one still running is stopped first, with its walk.
    void SetFlowRoutine(engine::RoutineHandle routine);
    // Stops the routine that owns the walk, the harvest cycle and the turn in progress.
    void AbandonWalk();

    // The harvest cycle in progress, or an idle handle.
    engine::RoutineHandle WorkerFlowCoroutine;

protected:
    void Start() override;

private:
    engine::Ref<DefaultNamespace::Game::Scriptables::FloatVariable> _movementSpeedScriptable;
    engine::Ref<engine::PathAgent> _agent;
    bool _isIdle = true;
    engine::Ref<::WorkerStandPoint> _workerStandPoint;
    engine::Ref<::Tent> _home;
    engine::Ref<Harvester> _selectedHarvester;
    bool _hasBeenAssigned = false;
    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::GameObject> _model;
    engine::RoutineHandle _flowRoutine;
    engine::Tween _turnTween;
};
