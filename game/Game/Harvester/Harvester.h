#pragma once

#include <string>
#include <vector>

#include "Game/Harvester/TypeOfHarvest.h"
#include "Game/UnlockableBuilding.h"
#include "engine/time/Routine.h"

namespace DefaultNamespace::Game::Scriptables {
class BuildingConfig;
class FloatVariable;
class Stat;
}  // namespace DefaultNamespace::Game::Scriptables
class Worker;
class WorkerStandPoint;
class Helicopter;
namespace engine {
class Sprite;
}

// The building that turns assigned workers into income: a spice harvester (Spice) or a
// refinery (Metal). Bought for Spice, then levelled up for Spice and Metal. It owns two
// upgradeable stats (cycle duration and output per worker per cycle), a worker capacity that
// grows with its level, stand points for its workers and helicopters that replace workers'
// bodies once they arrive.
//
// Output arithmetic: OutputStat() holds the per-worker row value times the number of assigned
// workers, and every assigned worker delivers that whole value (truncated) at the end of each of
// its cycles.
//
// Stat tables follow the table convention (Stat.h): the value at level L is row L - 1's, raising
// L costs row L's price. Stat caps per building level come from the BuildingConfig's MaxLevels.
class Harvester : public UnlockableBuilding {
public:
    static void Reflect(engine::TypeBuilder<Harvester>& type);

    [[nodiscard]] int CurrentWorkerAmount() const { return _currentWorkerAmount; }
    [[nodiscard]] int MaxWorkerAmount() const { return _maxWorkerAmount; }
    [[nodiscard]] DefaultNamespace::Game::Scriptables::FloatVariable* DurationStat() const;
    [[nodiscard]] DefaultNamespace::Game::Scriptables::FloatVariable* OutputStat() const;
    [[nodiscard]] DefaultNamespace::Game::Scriptables::Stat* DurationStatScriptable() const;
    [[nodiscard]] DefaultNamespace::Game::Scriptables::Stat* OutputStatScriptable() const;
    [[nodiscard]] ::TypeOfHarvest TypeOfHarvest() const { return _typeOfHarvest; }
    [[nodiscard]] DefaultNamespace::Game::Scriptables::BuildingConfig* BuildingConfig() const;
    [[nodiscard]] const std::string& Name() const { return _name; }
    [[nodiscard]] std::string SiteName() const override { return _name.empty() ? UnlockableBuilding::SiteName() : _name; }
    // The assigned workers, longest assigned first.
    [[nodiscard]] std::vector<Worker*> ListOfWorkers() const;
    [[nodiscard]] int HelicopterCounter() const { return _helicopterCounter; }
    // The produced resource's icon (the locator's SpiceImage or MetalImage), set on the first frame.
    [[nodiscard]] engine::Sprite* OutputImage() const;

    // True once the construction has finished.
    bool IsActivated = false;

    [[nodiscard]] std::optional<DefaultNamespace::Game::Scriptables::BuildingMainUpgradePriceConfig> LevelUpPrice() const override;
    void LoadFromSave() override;
    [[nodiscard]] int HighestLevel() const override;
    // Also waits for the workers it restores (LoadWorkersFromSave).
    [[nodiscard]] bool HasRestored() const override;
    void SetLevel(int newLevel, bool fromSave) override;
    void CreateUI(std::string_view type) override;
    void InitializeUI() override;

    // Asks the worker registry for one worker (not bought or full: nothing), then brings the
    // output value up to date for the new worker count.
    void RequestWorker();
    // Releases the longest-assigned worker, frees its stand point and updates the output value.
    void DeRequestWorker();
    // Raise one stat by one level, for Spice, within the building level's cap.
    void DurationUpgrade();
    void ProductionOutputUpgrade();
    // Raises the building one level for its Spice and Metal price (not past MaxLevel).
    void BuildingUpgrade();

    // The first free stand point, marked taken; null when all are taken.
    WorkerStandPoint* GetAvailableStandPoint();
    // Lists the worker unless listed; counts one more worker in any case.
    void AddWorkerToList(Worker* worker);
    // Unlists the worker if listed; counts one worker less in any case.
    void RemoveWorkerFromList(Worker* worker);
    // The arrival action of a worker at its stand point: the next helicopter replaces a body.
    void TurnWorkerIntoHelicopter();
    // On a release: the first listed worker's body shows again and the last helicopter hides.
    void TurnHelicopterIntoWorker();

    // Waits 0.5 + 0.5 × save index seconds, then requests `workerCount` workers, one a frame.
    // While no worker is idle but an active tent is still to spawn its workers, the next request
    // waits for them; once every tent has spawned all it holds and none is idle, the restore ends
    // with the workers it got.
    engine::Routine LoadWorkersFromSave(int workerCount);
    // Shows the level's model at once (fromSave) or after `duration` seconds of dust and a
    // 0.5 s scale-up; then the harvester is activated.
    engine::Routine BuildingConstruction(float duration, bool fromSave);

protected:
    void Awake() override;
    void Start() override;
    // The bought harvester's panel: the hand points 100 units left of the assign button.
    void PointAtPopupButton() override;

private:
    [[nodiscard]] static bool HasIdleWorker();
    [[nodiscard]] static bool AnyTentSpawning();
    [[nodiscard]] float OutputPerWorker() const;
    void UpdateOutputValue();
    void ShowModel(int index);

    int _currentWorkerAmount = 0;
    int _maxWorkerAmount = 0;
    engine::Ref<DefaultNamespace::Game::Scriptables::Stat> _durationStatScriptable;
    engine::Ref<DefaultNamespace::Game::Scriptables::Stat> _outputStatScriptable;
    engine::Ref<DefaultNamespace::Game::Scriptables::FloatVariable> _durationStat;
    engine::Ref<DefaultNamespace::Game::Scriptables::FloatVariable> _outputStat;
    std::vector<engine::Ref<WorkerStandPoint>> _workerStandPoints;
    std::vector<engine::Ref<Worker>> _listOfWorkers;
    std::vector<engine::Ref<engine::GameObject>> _buildingModelList;
    std::string _name;
    ::TypeOfHarvest _typeOfHarvest = ::TypeOfHarvest::Spice;
    engine::Ref<DefaultNamespace::Game::Scriptables::BuildingConfig> _buildingConfig;
    std::vector<engine::Ref<Helicopter>> _helicopterList;
    engine::Ref<engine::Sprite> _outputImage;
    int _helicopterCounter = 0;
    engine::RoutineHandle _workerRestore;
};
