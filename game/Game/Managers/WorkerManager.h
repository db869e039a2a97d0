#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

class Harvester;
class Worker;

// The level's registry of workers: learns of every worker a tent spawns (OnWorkerInstantiated),
// hands the earliest registered idle worker to a harvester that asks, takes workers back, and
// applies a new movement speed to all of them. The workers' work loops and releases run as
// timed routines on this component, so they live as long as it is active. Workers are never
// removed from the registry.
class WorkerManager : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<WorkerManager>& /*type*/) {}

    // Appends the worker unless it is already registered.
    void RegisterWorker(Worker* worker);
    // A new list of the registered workers that are idle, in registration order.
    [[nodiscard]] std::vector<Worker*> AvailableWorkers() const;
    // Whether some registered worker is idle (AvailableWorkers() without the list).
    [[nodiscard]] bool HasAvailableWorker() const;
    // How many registered workers are idle, and how many are registered and alive (no list made).
    [[nodiscard]] int IdleWorkerCount() const;
    [[nodiscard]] int WorkerCount() const;
    // Every registered worker still alive, in registration order.
    [[nodiscard]] std::vector<Worker*> AllWorkers() const;

    // Gives the earliest registered idle worker to `harvester` and starts its work loop here
    // (its first steps run before this returns). Nothing happens without an idle worker.
    void AssignWorkerToRequestedArea(Harvester* harvester);
    // Starts the worker's release here: it is idle and assignable before this returns.
    void DeassignWorkerFromRequestedArea(Worker* worker);
    // Every registered worker's maximum speed becomes `amount`, walks in progress included.
    void UpgradeWorkerSpeed(float amount);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<engine::Ref<Worker>> _allWorkers;
};
