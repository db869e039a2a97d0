/*
 * Runs one harvester building from its purchase to its full staff. It restores saved stat levels
 * and workers, builds the popup that fits its level, and publishes a cycle duration and an output
 * value for others to read. The Stat assets hold the rows in force, while the two FloatVariables
 * carry the results, the output being the per-worker row times the worker count. Workers come
 * through the Locator's WorkerManager, so a change in staff ends in a new output value. Start has
 * to load the stat levels before it publishes anything from them, and the saved workers follow
 * later in a routine because tents may still be spawning them.
 */
#include "Game/Harvester/Harvester.h"

#include <algorithm>

#include <fmt/format.h>

#include "App/AppModules/GameManager.h"
#include "App/AppModules/OnboardingManager.h"
#include "Game/ContentLimits.h"
#include "Game/Harvester/Helicopter.h"
#include "Game/Harvester/WorkerStandPoint.h"
#include "Game/Managers/EventManager.h"
#include "Game/Managers/WorkerManager.h"
#include "Game/ObjectPooling/PoolIds.h"
#include "Game/Purchase.h"
#include "Game/Scriptables/BuildingConfig.h"
#include "Game/Scriptables/FloatVariable.h"
#include "Game/Scriptables/Stat.h"
#include "Game/Tent/Tent.h"
#include "Game/UI/AssignPanel.h"
#include "Game/UI/HarvesterUpgradePanelUI.h"
#include "Game/Worker/Worker.h"
#include "Locator.h"
#include "Utilities/ListAt.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/services/Log.h"
#include "engine/ui/Sprite.h"

using DefaultNamespace::Game::Scriptables::BuildingConfig;
using DefaultNamespace::Game::Scriptables::FloatVariable;
using DefaultNamespace::Game::Scriptables::Stat;
using ::Game::Managers::EventManager;
using Velt::App::Managers::GameManager;

namespace {
// SetLevel picks one of these two strings and CreateUI compares against the first to find the
// template, so both places have to use the same constants.
constexpr std::string_view kPurchasePanelType = "Game.UI.PurchasePanelUI";
constexpr std::string_view kUpgradePanelType = "Game.UI.HarvesterUpgradePanelUI";
}  // namespace

void Harvester::Reflect(engine::TypeBuilder<Harvester>& type) {
    type.Field("_durationStatScriptable", &Harvester::_durationStatScriptable)
        .Field("_outputStatScriptable", &Harvester::_outputStatScriptable)
        .Field("_durationStat", &Harvester::_durationStat)
        .Field("_outputStat", &Harvester::_outputStat)
        .Field("_buildingModelList", &Harvester::_buildingModelList)
        .Field("_name", &Harvester::_name)
        .Field("_typeOfHarvest", &Harvester::_typeOfHarvest)
        .Field("_buildingConfig", &Harvester::_buildingConfig)
        .Method("TapCallBack", &Harvester::TapCallBack)
        .Check([](const Harvester& h, engine::ReadContext& ctx) {
            bool ok = true;
            // A cycle of 0 s would deliver every frame; the table holds cycle times.
            if (const Stat* duration = h._durationStatScriptable.Get()) {
                // The result is a row index and a negative one means no bad row. Row 0 can itself
                // be the bad one, hence the test for >= 0.
                if (const int row = duration->FirstRowOutside(0.0f, GameContent::kMaxDurationSeconds); row >= 0) {
                    ok = ctx.FailAt("_durationStatScriptable", fmt::format("row {} of the cycle time table: expected a duration above 0 and at most {} s", row, GameContent::kMaxDurationSeconds));
                }
            }
            return ok;
        });
}

FloatVariable* Harvester::DurationStat() const { return _durationStat.Get(); }
FloatVariable* Harvester::OutputStat() const { return _outputStat.Get(); }
Stat* Harvester::DurationStatScriptable() const { return _durationStatScriptable.Get(); }
Stat* Harvester::OutputStatScriptable() const { return _outputStatScriptable.Get(); }
BuildingConfig* Harvester::BuildingConfig() const { return _buildingConfig.Get(); }

// References to destroyed workers are skipped, so the result can be shorter than _listOfWorkers
// and its indices need not match. It is a snapshot: removing a worker from the harvester leaves a
// vector already returned as it was.
std::vector<Worker*> Harvester::ListOfWorkers() const {
    std::vector<Worker*> out;
    for (const auto& worker : _listOfWorkers) {
        if (worker) out.push_back(worker.Get());
    }
    return out;
}

void Harvester::Awake() {
    UnlockableBuilding::Awake();
    for (WorkerStandPoint* point : GetGameObject().GetComponentsInChildren<WorkerStandPoint>(true)) _workerStandPoints.emplace_back(point);
    // Row 0 is the capacity of level 1. SetLevel and BuildingUpgrade later replace it with row
    // Level - 1.
    if (_buildingConfig) _maxWorkerAmount = ValueAt(_buildingConfig->WorkerAmount(), 0);
    // A helicopter switches its own object off in its Awake, so this search has to take in
    // inactive children too.
    for (Helicopter* helicopter : GetGameObject().GetComponentsInChildren<Helicopter>(true)) _helicopterList.emplace_back(helicopter);
}

engine::Sprite* Harvester::OutputImage() const { return _outputImage.Get(); }

// The steps depend on each other: the icon and the stat levels come first, then the two published
// values that are read from those levels, and last the popup refresh that shows them all.
void Harvester::Start() {
    if (const Locator* locator = Locator::Instance()) {
        _outputImage = _typeOfHarvest == ::TypeOfHarvest::Refinery ? locator->MetalImage : locator->SpiceImage;
    }
    LoadFromSave();
    if (_durationStat) _durationStat->SetValue((_durationStatScriptable ? _durationStatScriptable->ValueInForce() : 0.0f));
    UpdateOutputValue();
    // The popup was made while the level was restored, before the stat levels and values were:
    // it shows them from now on, not only after the next balance change.
    RefreshUI();
}

// Every early return below leaves both stats at level 1 and starts no worker routine, so
// HasRestored then depends on the base class alone.
void Harvester::LoadFromSave() {
    Building::LoadFromSave();
    // The reset comes before any lookup, so a level left in the asset does not carry over to a
    // harvester that has no saved record.
    if (_durationStatScriptable) _durationStatScriptable->SetLevel(1);
    if (_outputStatScriptable) _outputStatScriptable->SetLevel(1);
    if (!GameManager::IsGameLaunchedFromMain()) return;
    GameManager* gameManager = GameManager::GetInstance();
    if (gameManager == nullptr || !gameManager->PlayerData().HarvesterStatData) return;
    const auto& stats = *gameManager->PlayerData().HarvesterStatData;
    // The save index is the key of the record, so it has to stay the same for this building
    // between saving and loading.
    const auto found = stats.find(_saveIndex);
    if (found == stats.end()) return;
    if (_durationStatScriptable) RestoreStatLevel(*_durationStatScriptable, found->second.DurationStatLevel, "duration");
    if (_outputStatScriptable) RestoreStatLevel(*_outputStatScriptable, found->second.OutputStatLevel, "output");
    int workers = found->second.WorkerCount;
    if (workers > MaxWorkerAmount()) {
        // More would keep the restore asking for workers (and the harvester unsaved) for ever.
        engine::Log::Warning("{}: the saved {} workers are more than its {} places; it takes {}.", GetGameObject().Name(),
                             workers, MaxWorkerAmount(), MaxWorkerAmount());
        workers = MaxWorkerAmount();
    }
    // The handle is kept because HasRestored reports false until this routine has ended.
    _workerRestore = StartRoutine(LoadWorkersFromSave(workers));
}

int Harvester::HighestLevel() const { return _buildingConfig ? _buildingConfig->MaxLevel() : Building::HighestLevel(); }

bool Harvester::HasRestored() const { return Building::HasRestored() && !_workerRestore.IsRunning(); }

// An unchanged level returns before any work, so no second construction or popup is started. For a
// new level the capacity is set before CreateUI, because InitializeUI hands _maxWorkerAmount to
// the upgrade panel.
void Harvester::SetLevel(int newLevel, bool fromSave) {
    if (newLevel == Level) return;
    Level = newLevel;
    if (Level > 0) {
        if (auto* onboarding = OnboardingManager::Running()) onboarding->SetHasBoughtSpiceHarvester(true);
        // The current capacity goes in as the fallback for a level that has no row in the config.
        // Level 3 reads row 2.
        if (_buildingConfig) _maxWorkerAmount = ValueAt(_buildingConfig->WorkerAmount(), Level - 1, _maxWorkerAmount);
        if (_unlockVisual) _unlockVisual->SetActive(false);
        StartRoutine(BuildingConstruction(_constructionTime, fromSave));
    }
    CreateUI(Level > 0 ? kUpgradePanelType : kPurchasePanelType);
    EventManager::InvokeOnHarvesterLevelChanged(this);
}

// Any type other than the purchase panel's gets an upgrade template, and TypeOfHarvest chooses
// between the two. Without a locator the template stays null. The popup has to be instantiated
// before InitializeUI, which works on currentPopup.
void Harvester::CreateUI(std::string_view type) {
    Building::CreateUI(type);
    const Locator* locator = Locator::Instance();
    const engine::GameObject* popupTemplate = nullptr;
    if (locator != nullptr) {
        if (type == kPurchasePanelType) {
            popupTemplate = locator->_purchasePanelUI.Get();
        } else {
            popupTemplate = (_typeOfHarvest == ::TypeOfHarvest::Refinery ? locator->RefineryUpgradePanelUI : locator->HarvesterUpgradePanelUI).Get();
        }
    }
    InstantiatePopup(popupTemplate, type);
    InitializeUI();
}

void Harvester::InitializeUI() {
    // A true result means the purchase panel has been dealt with. Otherwise the cast finds the
    // upgrade panel, and a popup of another type, or none, is left alone.
    if (InitializePurchasePanel(_name)) return;
    if (auto* panel = dynamic_cast<Game::UI::HarvesterUpgradePanelUI*>(currentPopup.Get())) {
        panel->Initialize(_name, _maxWorkerAmount, this, _durationStat.Get(), _outputStat.Get(), _durationStatScriptable.Get(),
                          _outputStatScriptable.Get());
    }
}

float Harvester::OutputPerWorker() const { return _outputStatScriptable ? _outputStatScriptable->ValueInForce() : 0.0f; }

// Uses the counter and not the list's size. With a row value of 12 and 3 workers the published
// output is 36; with no workers it is 0. Call it after each change of the worker count or of the
// output level.
void Harvester::UpdateOutputValue() {
    if (_outputStat) _outputStat->SetValue(OutputPerWorker() * static_cast<float>(_currentWorkerAmount));
}

void Harvester::RequestWorker() {
    // This guard makes a request on a full or unbought building a no-op, which also holds for
    // requests from LoadWorkersFromSave.
    if (!IsPurchased() || _currentWorkerAmount >= _maxWorkerAmount) return;
    const Locator* locator = Locator::Instance();
    if (locator != nullptr && locator->WorkerManager) locator->WorkerManager->AssignWorkerToRequestedArea(this);
    UpdateOutputValue();
    RefreshUI();
    // The tutorial's next step is elsewhere on the map: the panel gets out of the way.
    if (IsTutorialRunning() && dynamic_cast<Game::UI::UpgradePanelUI*>(currentPopup.Get()) != nullptr) currentPopup->Toggle(false, true, nullptr);
    if (auto* panel = dynamic_cast<Game::UI::HarvesterUpgradePanelUI*>(currentPopup.Get())) {
        if (panel->AssignPanel() != nullptr) panel->AssignPanel()->CheckFromSave();
    }
}

void Harvester::PointAtPopupButton() {
    auto* panel = dynamic_cast<Game::UI::HarvesterUpgradePanelUI*>(currentPopup.Get());
    // Before the purchase the popup is not an upgrade panel, so the base class points at its
    // button instead.
    if (panel == nullptr) {
        UnlockableBuilding::PointAtPopupButton();
        return;
    }
    if (panel->AssignPanel() == nullptr || panel->AssignPanel()->AssignButton() == nullptr) return;
    EventManager::InvokeOnOnboardingHandRequest(panel->AssignPanel()->AssignButton(), true, engine::Vector3(-100.0f, 0.0f, 0.0f));
}

// The worker is picked from the front of the list, so the longest assigned leaves first. Its
// pointer is taken before anything is unlisted and is used through all the steps below.
void Harvester::DeRequestWorker() {
    if (!IsPurchased()) return;
    const std::vector<Worker*> workers = ListOfWorkers();
    if (workers.empty()) return;
    Worker* worker = workers.front();
    // This must run while the worker is still listed: it shows the body of the list's front entry,
    // which after the removal would be somebody else.
    TurnHelicopterIntoWorker();
    const Locator* locator = Locator::Instance();
    if (locator != nullptr && locator->WorkerManager) locator->WorkerManager->DeassignWorkerFromRequestedArea(worker);
    if (WorkerStandPoint* point = worker->WorkerStandPoint()) point->SetIsTaken(false);
    RemoveWorkerFromList(worker);
    UpdateOutputValue();
    RefreshUI();
}

void Harvester::DurationUpgrade() {
    if (!_durationStatScriptable) return;
    // The new duration is published from the row just reached. It does not depend on the worker
    // count, so nothing is multiplied here.
    Purchase::BuyStatLevel(*_durationStatScriptable, Purchase::StatCap(_buildingConfig.Get(), Level), [this](const Purchase::StatRow& reached) {
        if (_durationStat) _durationStat->SetValue(reached.Stat);
    });
}

void Harvester::ProductionOutputUpgrade() {
    if (!_outputStatScriptable) return;
    Purchase::BuyStatLevel(*_outputStatScriptable, Purchase::StatCap(_buildingConfig.Get(), Level), [this](const Purchase::StatRow& reached) {
        // The same product as in UpdateOutputValue, taken from the row just reached: a row value
        // of 15 with 4 workers gives 60.
        if (_outputStat) _outputStat->SetValue(reached.Stat * static_cast<float>(_currentWorkerAmount));
    });
}

std::optional<DefaultNamespace::Game::Scriptables::BuildingMainUpgradePriceConfig> Harvester::LevelUpPrice() const {
    return _buildingConfig ? Purchase::LevelUpPrice(*_buildingConfig, Level) : std::nullopt;
}

void Harvester::BuildingUpgrade() {
    Purchase::BuyLevelUp(Level, LevelUpPrice(), [this] {
        // All models are hidden first, so that only the one for the building's level is left
        // showing.
        for (const auto& model : _buildingModelList) {
            if (model) model->SetActive(false);
        }
        SpawnEffect(Velt::Game::PoolIds::BuildingEffect);
        ShowModel(Level - 1);
        // Without a config LevelUpPrice returns no price; this line relies on the config being
        // there.
        _maxWorkerAmount = ValueAt(_buildingConfig->WorkerAmount(), Level - 1, _maxWorkerAmount);
    });
}

// Takes a list index, not a level: level 1 is index 0. An index out of range, such as -1 for level
// 0, or an empty entry shows nothing.
void Harvester::ShowModel(int index) {
    if (index >= 0 && index < static_cast<int>(_buildingModelList.size()) && _buildingModelList[static_cast<std::size_t>(index)]) {
        _buildingModelList[static_cast<std::size_t>(index)]->SetActive(true);
    }
}

WorkerStandPoint* Harvester::GetAvailableStandPoint() {
    for (const auto& point : _workerStandPoints) {
        if (point && !point->IsTaken()) {
            // The point is marked within the same call that finds it, so the next caller gets a
            // different one. DeRequestWorker frees it again.
            point->SetIsTaken(true);
            return point.Get();
        }
    }
    return nullptr;
}

void Harvester::AddWorkerToList(Worker* worker) {
    const bool listed = std::any_of(_listOfWorkers.begin(), _listOfWorkers.end(), [worker](const engine::Ref<Worker>& w) { return w.Get() == worker; });
    if (!listed && worker != nullptr) _listOfWorkers.emplace_back(worker);
    ++_currentWorkerAmount;
}

void Harvester::RemoveWorkerFromList(Worker* worker) {
    const auto found = std::find_if(_listOfWorkers.begin(), _listOfWorkers.end(), [worker](const engine::Ref<Worker>& w) { return w.Get() == worker; });
    // Erasing keeps the order of the others, so the front of the list is still the
    // longest-assigned worker.
    if (found != _listOfWorkers.end()) _listOfWorkers.erase(found);
    --_currentWorkerAmount;
}

// _helicopterCounter is both the number of helicopters showing and the index of the next one. With
// a counter of 1 and three workers, the body of worker 1 is hidden, helicopter 1 appears and the
// counter becomes 2. Once all helicopters are out, further workers keep their bodies.
void Harvester::TurnWorkerIntoHelicopter() {
    const std::vector<Worker*> workers = ListOfWorkers();
    if (workers.empty() || _helicopterCounter >= static_cast<int>(_helicopterList.size())) return;
    if (_helicopterCounter < static_cast<int>(workers.size())) {
        if (engine::GameObject* model = workers[static_cast<std::size_t>(_helicopterCounter)]->Model()) model->SetActive(false);
    }
    if (const auto& helicopter = _helicopterList[static_cast<std::size_t>(_helicopterCounter)]) helicopter->GetGameObject().SetActive(true);
    ++_helicopterCounter;
}

// Undoes one swap. With a counter of 2, helicopter 1 is hidden and the counter drops to 1, while
// the body shown is that of worker 0, the one DeRequestWorker is about to release.
void Harvester::TurnHelicopterIntoWorker() {
    const std::vector<Worker*> workers = ListOfWorkers();
    if (workers.empty() || _helicopterCounter <= 0) return;
    if (engine::GameObject* model = workers.front()->Model()) model->SetActive(true);
    if (const auto& helicopter = _helicopterList[static_cast<std::size_t>(_helicopterCounter - 1)]) helicopter->GetGameObject().SetActive(false);
    --_helicopterCounter;
}

engine::Routine Harvester::LoadWorkersFromSave(int workerCount) {
    // The save index staggers the buildings by half a second each: index 0 starts after 0.5 s,
    // index 3 after 2 s.
    co_await engine::WaitForSeconds(0.5f + 0.5f * static_cast<float>(_saveIndex));
    // A tent shown or restored later than this wait spawns its workers after it: a request
    // then would find nobody, and the worker would be missing from the next save.
    const auto canAsk = [] { return HasIdleWorker() || !AnyTentSpawning(); };
    for (int i = 0; i < workerCount; ++i) {
        // The condition is tested first, so the routine only suspends here when there is really
        // something to wait for.
        if (!canAsk()) co_await engine::WaitUntil(canAsk);
        if (!HasIdleWorker()) break;  // every tent has spawned all it holds
        RequestWorker();
        // Spreads the requests over frames, so each one sees the state the previous one left.
        co_await engine::NextFrame();
    }
}

bool Harvester::HasIdleWorker() {
    const Locator* locator = Locator::Instance();
    return locator != nullptr && locator->WorkerManager && locator->WorkerManager->HasAvailableWorker();
}

// Looks the tents up afresh on each call, so a tent that appears during the restore is counted as
// well.
bool Harvester::AnyTentSpawning() {
    const std::vector<Tent*> tents = engine::FindObjectsOfType<Tent>();
    return std::any_of(tents.begin(), tents.end(), [](const Tent* tent) { return tent->IsSpawningWorkers(); });
}

engine::Routine Harvester::BuildingConstruction(float duration, bool fromSave) {
    // A restored building skips the dust and scale-up: its model and content are shown without any
    // wait.
    if (fromSave) {
        for (const auto& model : _buildingModelList) {
            if (model) model->SetActive(false);
        }
        ShowModel(Level - 1);
        if (_buildingContent) _buildingContent->SetActive(true);
    } else {
        co_await PlayConstruction(duration);
    }
    // Reached on both paths, but for a new purchase only after PlayConstruction has finished.
    IsActivated = true;
}

SF_REGISTER_COMPONENT(Harvester, "Harvester", UnlockableBuilding);
