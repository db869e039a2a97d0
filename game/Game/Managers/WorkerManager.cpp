/*
 * Tracks the level's workers and moves them between idle and assigned. Spawned workers arrive
 * through the event while the component is enabled; the queries then walk the registry and skip
 * entries whose worker is gone. Assigning takes the first idle worker, marks it busy and starts
 * its flow as a routine here, and deassigning starts the walk to the tent in the same way.
 */
#include "Game/Managers/WorkerManager.h"

#include "Game/Harvester/Harvester.h"
#include "Game/Managers/EventManager.h"
#include "Game/Worker/Worker.h"
#include "engine/core/TypeBuilder.h"

using ::Game::Managers::EventManager;

void WorkerManager::OnEnable() { EventManager::OnWorkerInstantiated.Subscribe(this, &WorkerManager::RegisterWorker); }

void WorkerManager::OnDisable() { EventManager::OnWorkerInstantiated.Unsubscribe(this, &WorkerManager::RegisterWorker); }

void WorkerManager::RegisterWorker(Worker* worker) {
    if (worker == nullptr) return;
    for (const auto& known : _allWorkers) {
        if (known.Get() == worker) return;
    }
    _allWorkers.emplace_back(worker);
}

std::vector<Worker*> WorkerManager::AllWorkers() const {
    std::vector<Worker*> out;
    for (const auto& worker : _allWorkers) {
        if (worker) out.push_back(worker.Get());
    }
    return out;
}

std::vector<Worker*> WorkerManager::AvailableWorkers() const {
    std::vector<Worker*> out;
    for (const auto& worker : _allWorkers) {
        if (worker && worker->IsIdle()) out.push_back(worker.Get());
    }
    return out;
}

bool WorkerManager::HasAvailableWorker() const {
    for (const auto& worker : _allWorkers) {
        if (worker && worker->IsIdle()) return true;
    }
    return false;
}

int WorkerManager::IdleWorkerCount() const {
    int idle = 0;
    // With three entries, one destroyed, one busy and one idle, this gives 1 while WorkerCount()
    // gives 2.
    for (const auto& worker : _allWorkers) idle += (worker && worker->IsIdle()) ? 1 : 0;
    return idle;
}

int WorkerManager::WorkerCount() const {
    int alive = 0;
    for (const auto& worker : _allWorkers) alive += worker ? 1 : 0;
    return alive;
}

void WorkerManager::AssignWorkerToRequestedArea(Harvester* harvester) {
    const std::vector<Worker*> available = AvailableWorkers();
    if (available.empty()) return;
    Worker* worker = available.front();
    // Cleared before the flow starts, so a further request raised from the flow's first steps
    // picks another worker.
    worker->SetIsIdle(false);
    if (harvester != nullptr) harvester->AddWorkerToList(worker);
    worker->SetHasBeenAssigned(true);
    // The walk home in progress (if any) is abandoned with its remaining steps.
    worker->AbandonWalk();
    // The worker is given the routine that now drives it; the release below replaces that handle
    // with its own.
    worker->SetFlowRoutine(StartRoutine(worker->WorkerFlow(harvester)));
}

void WorkerManager::DeassignWorkerFromRequestedArea(Worker* worker) {
    if (worker == nullptr) return;
    worker->SetFlowRoutine(StartRoutine(worker->MoveToTent()));
}

void WorkerManager::UpgradeWorkerSpeed(float amount) {
    // Walks a separate list of live workers, so no null test is needed.
    for (Worker* worker : AllWorkers()) worker->MovementSpeed(amount);
}

SF_REGISTER_COMPONENT(WorkerManager, "WorkerManager", engine::Component);
