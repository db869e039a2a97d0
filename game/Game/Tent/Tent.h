#pragma once

#include <string>
#include <vector>

#include "Game/UnlockableBuilding.h"
#include "engine/core/Math.h"
#include "engine/time/Routine.h"

namespace DefaultNamespace::Game::Scriptables {
class BuildingConfig;
class FloatVariable;
class Stat;
}  // namespace DefaultNamespace::Game::Scriptables
class WorkerSpawnPoint;

// The building that houses workers. Bought for Spice; once built it spawns workers from the
// component pool (id 0) up to its level's capacity and announces each (OnWorkerInstantiated).
// Its movement-speed stat (bought with Spice, capped per tent level) sets the speed of every
// registered worker; its level-up (Spice and Metal) raises the capacity and spawns the missing
// workers at once. A tent never removes workers.
class Tent : public UnlockableBuilding {
public:
    [[nodiscard]] std::string SiteName() const override { return _name.empty() ? UnlockableBuilding::SiteName() : _name; }
    static void Reflect(engine::TypeBuilder<Tent>& type);

    [[nodiscard]] DefaultNamespace::Game::Scriptables::BuildingConfig* BuildingConfig() const;
    [[nodiscard]] DefaultNamespace::Game::Scriptables::Stat* MovementSpeedStat() const;
    [[nodiscard]] int CurrentWorkerAmount() const { return _currentWorkerAmount; }
    [[nodiscard]] int MaxWorkerAmount() const { return _maxWorkerAmount; }
    // True while this active tent still has workers to spawn on its own: its first frame has not
    // run yet, or its construction (with the spawn 0.1 s after it) is under way. An inactive tent
    // spawns nothing until it is shown.
    [[nodiscard]] bool IsSpawningWorkers() const;

    [[nodiscard]] std::optional<DefaultNamespace::Game::Scriptables::BuildingMainUpgradePriceConfig> LevelUpPrice() const override;
    void LoadFromSave() override;
    [[nodiscard]] int HighestLevel() const override;
    void SetLevel(int newLevel, bool fromSave) override;
    void CreateUI(std::string_view type) override;
    void InitializeUI() override;

    // Hides every level model.
    void CloseOffTentModels();
    // One movement-speed level for Spice, within the tent level's cap; every worker gets the speed.
    void WorkerMovementSpeedUpgrade();
    // One tent level for Spice and Metal; spawns the new capacity's workers at once.
    void BuildingUpgrade();
    // Spawns workers up to WorkerAmount[Level - 1] (nothing once the capacity is reached).
    void SpawnWorkers();
    // A free spawn point, uniformly at random among several; null when there is none.
    WorkerSpawnPoint* GetRandomIdlePoint();
    // Where the next worker at `point` stands: the point itself for its first worker, then
    // beside it and in rows of three further from the tent (kSpreadStep apart, odd rows offset
    // by half a step), so that a tent's workers read as a crowd rather than one figure.
    [[nodiscard]] engine::Vector3 SpreadPosition(const WorkerSpawnPoint& point);
    static constexpr float kSpreadStep = 0.85f;

    // Shows the content and level model at once (fromSave) or after `duration` seconds of dust
    // and a 0.5 s scale-up; 0.1 s later the workers are spawned.
    engine::Routine BuildingConstruction(float duration, bool fromSave);

protected:
    void Awake() override;
    void Start() override;

private:
    void ShowModel(int index, bool shown);

    std::vector<engine::Ref<engine::GameObject>> _upgradedTent;
    engine::Ref<DefaultNamespace::Game::Scriptables::FloatVariable> _movementSpeed;
    engine::Ref<DefaultNamespace::Game::Scriptables::Stat> _movementSpeedStat;
    std::string _name;
    engine::Ref<DefaultNamespace::Game::Scriptables::BuildingConfig> _buildingConfig;
    std::vector<engine::Ref<WorkerSpawnPoint>> _workerSpawnPoints;
    // Workers placed at each spawn point so far, in the order of _workerSpawnPoints.
    std::vector<int> _spawnedAt;
    int _maxWorkerAmount = 0;
    int _currentWorkerAmount = 0;
    engine::RoutineHandle _construction;
};
