/*
 * Runs one character's walk, work and return as routines that await each other. WorkerFlow claims
 * a stand point, awaits the walk, then repeats StartHarvestingSpice as a separate routine.
 * MoveToTent stops all of that through AbandonWalk and reuses Move for the way home.
 * `_hasBeenAssigned` keeps the work loop alive, so it has to be true before WorkerFlow reaches its
 * loop. An empty `_selectedHarvester` marks an assignment whose walk has not begun.
 */
#include "Game/Worker/Worker.h"

#include <cmath>
#include <utility>

#include "Game/Harvester/Harvester.h"
#include "Game/Harvester/WorkerStandPoint.h"
#include "Game/Managers/EventManager.h"
#include "Game/ObjectPooling/ComponentPool.h"
#include "Game/ObjectPooling/PoolIds.h"
#include "Game/Scriptables/FloatVariable.h"
#include "Game/Tent/Tent.h"
#include "Locator.h"
#include "Utilities/Saturation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/Animator.h"
#include "engine/nav/PathAgent.h"
#include "engine/tween/TransformTweens.h"
#include "Game/UI/DeliveryFlyers.h"
#include "Game/UI/IncomeTextController.h"

using DefaultNamespace::Game::Scriptables::FloatVariable;

namespace {
// Where the income text appears, above the worker.
constexpr float kIncomeTextHeight = 2.2f;
constexpr float kTurnSeconds = 0.2f;

}  // namespace

const int Worker::Walk = engine::Animator::StringToHash("Walk");
const int Worker::Spice = engine::Animator::StringToHash("Spice");
const int Worker::Refinery = engine::Animator::StringToHash("Refinery");
const int Worker::Idle = engine::Animator::StringToHash("Idle");

void Worker::Reflect(engine::TypeBuilder<Worker>& type) {
    type.Field("_movementSpeedScriptable", &Worker::_movementSpeedScriptable);
}

FloatVariable* Worker::MovementSpeedScriptable() const { return _movementSpeedScriptable.Get(); }
void Worker::SetMovementSpeedScriptable(FloatVariable* speed) { _movementSpeedScriptable = speed; }
::WorkerStandPoint* Worker::WorkerStandPoint() const { return _workerStandPoint.Get(); }
void Worker::SetWorkerStandPoint(::WorkerStandPoint* point) { _workerStandPoint = point; }
::Tent* Worker::Home() const { return _home.Get(); }
void Worker::SetHome(::Tent* tent) { _home = tent; }
engine::GameObject* Worker::Model() const { return _model.Get(); }
Harvester* Worker::SelectedHarvester() const { return _selectedHarvester.Get(); }

void Worker::Start() {
    _agent = GetComponent<engine::PathAgent>();
    // The value goes to the agent once here; a later change of the variable needs a call to
    // MovementSpeed.
    if (_agent && _movementSpeedScriptable) _agent->SetMaxSpeed(_movementSpeedScriptable->Value());
    _animator = GetGameObject().GetComponentInChildren<engine::Animator>(true);
    if (_animator) _model = &_animator->GetGameObject();
}

void Worker::MovementSpeed(float speed) {
    if (_agent) _agent->SetMaxSpeed(speed);
}

void Worker::SetFlowRoutine(engine::RoutineHandle routine) {
    // Without the comparison, handing in the handle already held would stop the very routine being
    // registered.
    if (_flowRoutine.IsRunning() && !(_flowRoutine == routine)) _flowRoutine.Stop();
    _flowRoutine = std::move(routine);
}

void Worker::AbandonWalk() {
    // The harvest cycle was started as a routine of its own, so it is stopped by its own handle.
    // The turn is a tween and needs its own kill, or its completion action could still run.
    WorkerFlowCoroutine.Stop();
    _flowRoutine.Stop();
    _turnTween.Kill();
}

engine::Routine Worker::Move(engine::Transform* target, std::function<void()> onComplete) {
    engine::Ref<engine::Transform> goal = target;
    // A turn left over from an earlier walk would rotate the worker against the new path.
    _turnTween.Kill();
    // Without a goal or an agent the walk ends at once and `onComplete` is not called.
    if (!goal || !_agent) co_return;
    _agent->CancelRequest();
    _agent->RequestPath(GetTransform().Position(), goal->Position());
    if (_animator) _animator->SetTrigger(Walk);
    // The path may arrive frames after the request, and its end can be judged once it exists,
    // hence two waits. A vanished agent ends both, so the routine does not hang.
    co_await engine::WaitUntil([this] { return !_agent || _agent->HasPath(); });
    co_await engine::WaitUntil([this] { return !_agent || _agent->ReachedEndOfPath(); });
    if (!goal) co_return;
    _turnTween = engine::TweenRotation(GetTransform(), goal->Rotation(), kTurnSeconds);
    // Tied to the turn rather than the walk, so the action runs once the worker faces as the
    // target does, and killing the turn drops it.
    if (onComplete) _turnTween.OnComplete(std::move(onComplete));
    co_await engine::WaitForTween(_turnTween);
}

engine::Routine Worker::MoveToSpiceWorkingPoint(::WorkerStandPoint* workerStandPoint) {
    engine::Ref<::WorkerStandPoint> point = workerStandPoint;
    if (!point) co_return;
    engine::Ref<Worker> self = this;
    // Named first: GCC 12 would destroy a capturing temporary of the co_await expression twice.
    engine::Routine walk = Move(&point->GetTransform(), [self] {
        // WorkerFlow sets the selected harvester before it awaits this walk; with none selected,
        // arrival has no effect.
        if (self && self->_selectedHarvester) self->_selectedHarvester->TurnWorkerIntoHelicopter();
    });
    co_await std::move(walk);
}

engine::Routine Worker::WorkerFlow(Harvester* harvester) {
    engine::Ref<Harvester> target = harvester;
    while (_hasBeenAssigned) {
        if (target) {
            // Empty on the first pass after an assignment, so later passes skip the walk. This
            // relies on MoveToTent having reset it: with an old harvester still set, the claim and
            // the walk would be left out.
            if (!_selectedHarvester) {
                _selectedHarvester = target;
                _workerStandPoint = target->GetAvailableStandPoint();
                // No free stand point: the worker harvests where it stands.
                if (_workerStandPoint) co_await MoveToSpiceWorkingPoint(_workerStandPoint.Get());
            }
            // The harvester may have vanished during the walk.
            if (target) {
                WorkerFlowCoroutine = StartRoutine(StartHarvestingSpice(target.Get()));
                co_await WorkerFlowCoroutine;
            }
        }
        // Yields in each pass, so a missing harvester or a cycle of zero length cannot keep the
        // loop spinning within one frame.
        co_await engine::NextFrame();
    }
}

engine::Routine Worker::StartHarvestingSpice(Harvester* harvester) {
    engine::Ref<Harvester> target = harvester;
    if (!target) co_return;
    const bool refinery = target->TypeOfHarvest() == ::TypeOfHarvest::Refinery;
    if (_animator) _animator->SetTrigger(refinery ? Refinery : Spice);
    const FloatVariable* duration = target->DurationStat();
    co_await engine::WaitForSeconds(duration != nullptr ? duration->Value() : 0.0f);
    if (!target) co_return;
    const FloatVariable* output = target->OutputStat();
    // The fraction is dropped before the conversion: 12.9 delivers 12 and 0.8 delivers 0. A
    // missing output stat delivers 0.
    const int amount = Velt::Game::Saturation::ToInt32(std::trunc(output != nullptr ? output->Value() : 0.0f));
    if (refinery) {
        ::Game::Managers::EventManager::InvokeOnMetalUpdateRequest(amount);
    } else {
        ::Game::Managers::EventManager::InvokeOnSpiceUpdateRequest(amount);
    }
    const Locator* locator = Locator::Instance();
    // The amount has already been delivered; without a pool just the text and the flyer are left
    // out.
    if (locator == nullptr || !locator->ComponentPool) co_return;
    engine::Component* spawned = locator->ComponentPool->SpawnFromPool(
        Velt::Game::PoolIds::IncomeText, GetTransform().Position() + engine::Vector3(0.0f, kIncomeTextHeight, 0.0f),
        engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    // Tested again, because the handlers of the delivery event have run since the last test.
    engine::Sprite* icon = target ? target->OutputImage() : nullptr;
    if (auto* text = dynamic_cast<IncomeTextController*>(spawned)) text->Set(amount, icon);
    if (auto* flyers = ::Game::UI::DeliveryFlyers::Current()) {
        flyers->Launch(GetTransform().Position() + engine::Vector3(0.0f, kIncomeTextHeight, 0.0f), refinery, icon);
    }
}

engine::Routine Worker::MoveToTent() {
    AbandonWalk();
    _isIdle = true;
    _hasBeenAssigned = false;
    _selectedHarvester.Reset();
    // Without a tent Move returns at once, and "Idle" fires where the worker stands.
    co_await Move(_home ? &_home->GetTransform() : nullptr, nullptr);
    if (_animator) _animator->SetTrigger(Idle);
}

SF_REGISTER_COMPONENT(Worker, "Worker", engine::Component);
