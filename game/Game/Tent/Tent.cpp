/*
 * Takes a tent from purchase to a crowd of spawned workers. Awake gathers the spawn points and the
 * first capacity, then Start restores the saved state and publishes the walking speed. SetLevel
 * swaps the popup and, for a built tent, starts the construction routine, which ends in
 * SpawnWorkers. Later level-ups go through BuildingUpgrade, which raises the capacity and calls
 * SpawnWorkers directly. The worker count and capacity are shared by these paths, so that a
 * repeated call adds just the missing workers.
 */
#include "Game/Tent/Tent.h"

#include <cmath>
#include <limits>

#include "App/AppModules/GameManager.h"
#include "App/AppModules/OnboardingManager.h"
#include "Game/ContentLimits.h"
#include "Game/Managers/EventManager.h"
#include "Game/Managers/WorkerManager.h"
#include "Game/ObjectPooling/ComponentPool.h"
#include "Game/ObjectPooling/PoolIds.h"
#include "Game/Purchase.h"
#include "Game/Scriptables/BuildingConfig.h"
#include "Game/Scriptables/FloatVariable.h"
#include "Game/Scriptables/Stat.h"
#include "Game/Tent/WorkerSpawnPoint.h"
#include "Game/UI/TentUpgradePanelUI.h"
#include "Game/Worker/Worker.h"
#include "Locator.h"
#include "Utilities/ListAt.h"
#include "engine/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/services/Log.h"
#include "engine/services/Random.h"

using DefaultNamespace::Game::Scriptables::BuildingConfig;
using DefaultNamespace::Game::Scriptables::FloatVariable;
using DefaultNamespace::Game::Scriptables::Stat;
using ::Game::Managers::EventManager;
using Velt::App::Managers::GameManager;

namespace {
constexpr std::string_view kPurchasePanelType = "Game.UI.PurchasePanelUI";
constexpr std::string_view kUpgradePanelType = "Game.UI.TentUpgradePanelUI";
constexpr float kSpawnDelaySeconds = 0.1f;

}  // namespace

void Tent::Reflect(engine::TypeBuilder<Tent>& type) {
    type.Field("_upgradedTent", &Tent::_upgradedTent)
        .Field("_movementSpeed", &Tent::_movementSpeed)
        .Field("_movementSpeedStat", &Tent::_movementSpeedStat)
        .Field("_name", &Tent::_name)
        .Field("_buildingConfig", &Tent::_buildingConfig)
        .Method("TapCallBack", &Tent::TapCallBack)
        .Check([](const Tent& tent, engine::ReadContext& ctx) {
            // Workers at speed 0 would never arrive.
            if (const Stat* speed = tent._movementSpeedStat.Get()) {
                // The largest float as upper limit lets any finite speed above 0 pass, while 0 and
                // infinity fail. The end marker stops the scan, so its -1 is not taken for a bad
                // speed.
                if (const int row = speed->FirstRowOutside(0.0f, std::numeric_limits<float>::max()); row >= 0) {
                    return ctx.FailAt("_movementSpeedStat", fmt::format("row {} of the speed table: expected a speed above 0", row));
                }
            }
            return true;
        });
}

BuildingConfig* Tent::BuildingConfig() const { return _buildingConfig.Get(); }
Stat* Tent::MovementSpeedStat() const { return _movementSpeedStat.Get(); }

void Tent::Awake() {
    UnlockableBuilding::Awake();
    // Active descendants only: points under the hidden building content are not found.
    for (WorkerSpawnPoint* point : GetGameObject().GetComponentsInChildren<WorkerSpawnPoint>(false)) _workerSpawnPoints.emplace_back(point);
    CloseOffTentModels();
    // Index 0 is the capacity of level 1.
    if (_buildingConfig) _maxWorkerAmount = ValueAt(_buildingConfig->WorkerAmount(), 0);
}

void Tent::Start() {
    // The saved speed level has to be in place before the row is read below, or the workers would
    // get the speed of a stale level.
    LoadFromSave();
    if (_movementSpeed && _movementSpeedStat) {
        if (const auto* row = _movementSpeedStat->Row(_movementSpeedStat->Level() - 1)) _movementSpeed->SetValue(row->Stat);
    }
    // The popup was made before the speed level was restored.
    RefreshUI();
}

void Tent::LoadFromSave() {
    Building::LoadFromSave();
    if (!_movementSpeedStat) return;
    // The asset keeps its level in memory, so without this reset a tent that has no saved entry
    // would carry on with whatever level was left there.
    _movementSpeedStat->SetLevel(1);
    // Unlike the building levels, the speed level is restored however the game was launched.
    // A level opened alone has no game manager; none is made for this.
    GameManager* gameManager = engine::FindFirstObjectOfType<GameManager>();
    if (gameManager == nullptr || !gameManager->PlayerData().TentStatData) return;
    const auto& levels = *gameManager->PlayerData().TentStatData;
    if (const auto found = levels.find(_saveIndex); found != levels.end()) {
        RestoreStatLevel(*_movementSpeedStat, found->second, "movement speed");
    }
}

int Tent::HighestLevel() const { return _buildingConfig ? _buildingConfig->MaxLevel() : Building::HighestLevel(); }

void Tent::SetLevel(int newLevel, bool fromSave) {
    // Repeating the current level does nothing, which keeps a second call from starting another
    // construction or popup.
    if (newLevel == Level) return;
    // Stored before the routine starts, because BuildingConstruction and SpawnWorkers both read
    // Level to pick the model and the worker target.
    Level = newLevel;
    if (newLevel >= 1) {
        if (auto* onboarding = OnboardingManager::Running()) onboarding->SetHasBoughtTent(true);
        if (_unlockVisual) _unlockVisual->SetActive(false);
        // The handle is kept so that IsSpawningWorkers can tell that a spawn is still to come.
        _construction = StartRoutine(BuildingConstruction(_constructionTime, fromSave));
        CreateUI(kUpgradePanelType);
    } else {
        CreateUI(kPurchasePanelType);
    }
}

void Tent::CreateUI(std::string_view type) {
    Building::CreateUI(type);
    const Locator* locator = Locator::Instance();
    const engine::GameObject* popupTemplate = nullptr;
    // Any type other than the purchase panel gets the upgrade template. Without a locator the
    // template stays null.
    if (locator != nullptr) popupTemplate = (type == kPurchasePanelType ? locator->tentPurchasePanelUI : locator->tentUpgradePanelUI).Get();
    InstantiatePopup(popupTemplate, type);
    InitializeUI();
}

void Tent::InitializeUI() {
    if (InitializePurchasePanel(_name)) return;
    // The cast gives null for an absent popup or one of another type, and then nothing is
    // initialized.
    if (auto* panel = dynamic_cast<Game::UI::TentUpgradePanelUI*>(currentPopup.Get())) panel->Initialize(this, false);
}

void Tent::CloseOffTentModels() {
    for (const auto& model : _upgradedTent) {
        if (model) model->SetActive(false);
    }
}

// An index outside the list, or an empty entry, is ignored. With three models, index 3 does
// nothing, so a tent may have more levels than models.
void Tent::ShowModel(int index, bool shown) {
    if (index >= 0 && index < static_cast<int>(_upgradedTent.size()) && _upgradedTent[static_cast<std::size_t>(index)]) {
        _upgradedTent[static_cast<std::size_t>(index)]->SetActive(shown);
    }
}

void Tent::WorkerMovementSpeedUpgrade() {
    if (!_movementSpeedStat) return;
    Purchase::BuyStatLevel(*_movementSpeedStat, Purchase::StatCap(_buildingConfig.Get(), Level), [this](const Purchase::StatRow& reached) {
        engine::Log::Info("Movement Speed of Worker's have been upgraded");
        // Written before the manager is called, since the value passed on is read back from this
        // variable. Workers spawned later are given the same variable in SpawnWorkers.
        if (_movementSpeed) _movementSpeed->SetValue(reached.Stat);
        const Locator* locator = Locator::Instance();
        if (locator != nullptr && locator->WorkerManager && _movementSpeed) locator->WorkerManager->UpgradeWorkerSpeed(_movementSpeed->Value());
    });
}

std::optional<DefaultNamespace::Game::Scriptables::BuildingMainUpgradePriceConfig> Tent::LevelUpPrice() const {
    return _buildingConfig ? Purchase::LevelUpPrice(*_buildingConfig, Level) : std::nullopt;
}

void Tent::BuildingUpgrade() {
    Purchase::BuyLevelUp(Level, LevelUpPrice(), [this] {
        // Level must already be the new one here: going from 2 to 3 hides model 1 and shows model
        // 2.
        ShowModel(Level - 2, false);
        ShowModel(Level - 1, true);
        // The capacity must rise before SpawnWorkers runs, because that method returns at once
        // when the worker count has reached it. The old capacity is passed as the fallback.
        _maxWorkerAmount = ValueAt(_buildingConfig->WorkerAmount(), Level - 1, _maxWorkerAmount);
        SpawnEffect(Velt::Game::PoolIds::BuildingEffect);
        SpawnWorkers();
    });
}

bool Tent::IsSpawningWorkers() const {
    return IsActiveAndEnabled() && (!HasRestored() || _construction.IsRunning());
}

void Tent::SpawnWorkers() {
    if (!_buildingConfig) return;
    const int target = ValueAt(_buildingConfig->WorkerAmount(), Level - 1);
    if (_currentWorkerAmount >= _maxWorkerAmount) return;
    const Locator* locator = Locator::Instance();
    if (locator == nullptr || !locator->ComponentPool) return;
    // With a target of 5 and 3 workers present, 2 are spawned. A target below the present count
    // gives a negative number and the loop does not run.
    const int count = target - _currentWorkerAmount;
    for (int i = 0; i < count; ++i) {
        WorkerSpawnPoint* point = GetRandomIdlePoint();
        // With no free point the worker appears at the tent itself, with the tent's rotation.
        const engine::Vector3 position = point != nullptr ? SpreadPosition(*point) : GetTransform().Position();
        const engine::Quaternion rotation = point != nullptr ? point->GetTransform().Rotation() : GetTransform().Rotation();
        auto* worker = dynamic_cast<Worker*>(locator->ComponentPool->SpawnFromPool(Velt::Game::PoolIds::Worker, position, rotation));
        // Ends the whole batch. The count goes up only once a worker has been obtained, so it
        // still matches the workers placed so far.
        if (worker == nullptr) return;
        worker->SetMovementSpeedScriptable(_movementSpeed.Get());
        ++_currentWorkerAmount;
        if (auto* panel = dynamic_cast<Game::UI::TentUpgradePanelUI*>(currentPopup.Get())) panel->SetWorkerImageState(true, _currentWorkerAmount);
        // Speed and home are set before the announcement, so listeners receive a worker that
        // already knows its tent.
        worker->SetHome(this);
        EventManager::InvokeOnWorkerInstantiated(worker);
    }
}

WorkerSpawnPoint* Tent::GetRandomIdlePoint() {
    std::vector<WorkerSpawnPoint*> free;
    for (const auto& point : _workerSpawnPoints) {
        // Points that no longer exist are skipped along with the taken ones.
        if (point && !point->IsTaken()) free.push_back(point.Get());
    }
    if (free.empty()) return nullptr;
    if (free.size() == 1) return free.front();
    // The upper bound is the list size and the result is used directly as an index: three free
    // points give 0, 1 or 2.
    const int index = engine::Engine::Current().Random().Range(0, static_cast<int>(free.size()));
    return free[static_cast<std::size_t>(index)];
}

engine::Vector3 Tent::SpreadPosition(const WorkerSpawnPoint& point) {
    const engine::Vector3 base = point.GetTransform().Position();
    // Resizing keeps the counts already made and starts new entries at 0.
    _spawnedAt.resize(_workerSpawnPoints.size(), 0);
    int index = -1;
    for (std::size_t i = 0; i < _workerSpawnPoints.size(); ++i) {
        if (_workerSpawnPoints[i].Get() == &point) index = static_cast<int>(i);
    }
    if (index < 0) return base;
    // k is the number of workers placed here before this one. The call itself uses up a place, so
    // asking twice gives two different positions.
    const int k = _spawnedAt[static_cast<std::size_t>(index)]++;
    if (k == 0) return base;
    // The direction from the tent to the point, flattened to the ground so that the crowd stays at
    // the point's height.
    engine::Vector3 away = base - GetTransform().Position();
    away.y = 0.0f;
    float length = std::sqrt(away.x * away.x + away.z * away.z);
    // A point directly at, above or below the tent gives no usable direction, so its own forward
    // is tried. If that is vertical too, the point itself is returned rather than dividing by
    // almost zero.
    if (length < 1e-4f) {
        away = point.GetTransform().Forward();
        away.y = 0.0f;
        length = std::sqrt(away.x * away.x + away.z * away.z);
        if (length < 1e-4f) return base;
    }
    away /= length;
    // A quarter turn of `away` on the ground, also of length 1.
    const engine::Vector3 side(-away.z, 0.0f, away.x);
    // Columns centre, left, right; odd rows shifted by half a step so heads do not line up.
    constexpr float kColumns[] = {0.0f, -1.0f, 1.0f};
    // For k = 1 this is row 0, column -1: one step (0.85) to the side. For k = 4 it is row 1,
    // column -1 + 0.5 = -0.5: 0.425 to the side and 0.85 further out.
    const int row = k / 3;
    const float column = kColumns[k % 3] + ((row % 2) == 1 ? 0.5f : 0.0f);
    return base + side * (column * kSpreadStep) + away * (static_cast<float>(row) * kSpreadStep);
}

// The parameters are taken by value, so they stay valid across the waits.
engine::Routine Tent::BuildingConstruction(float duration, bool fromSave) {
    if (!fromSave) {
        co_await PlayConstruction(duration);
    } else if (_buildingContent) {
        _buildingContent->SetActive(true);
    }
    // Level is read after the construction wait, so the model shown is that of the level at this
    // moment.
    ShowModel(Level - 1, true);
    co_await engine::WaitForSeconds(kSpawnDelaySeconds);
    SpawnWorkers();
}

SF_REGISTER_COMPONENT(Tent, "Tent", UnlockableBuilding);
