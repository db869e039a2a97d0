#include "Game/UnlockableBuilding.h"

#include "App/AppModules/HapticManager.h"
#include "Game/Managers/EventManager.h"
#include "Game/Scriptables/StatsCache.h"
#include "Game/ObjectPooling/SceneObjectPool.h"
#include "Locator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/time/TransformTweens.h"

namespace {
constexpr float kScaleUpSeconds = 0.5f;
}  // namespace

void UnlockableBuilding::Reflect(engine::TypeBuilder<UnlockableBuilding>& type) {
    type.Field("_buildingContent", &UnlockableBuilding::_buildingContent)
        .Field("_unlockVisual", &UnlockableBuilding::_unlockVisual)
        .Method("UIPurchaseButtonCallBack", &UnlockableBuilding::UIPurchaseButtonCallBack);
}

void UnlockableBuilding::Awake() {
    Building::Awake();
    if (_buildingContent) _buildingContent->SetActive(false);
}

void UnlockableBuilding::UIPurchaseButtonCallBack() {
    const auto* balances = Locator::LiveBalances();
    if (balances == nullptr || balances->Spice < _purchasePrice) return;
    SetLevel(1, false);
    if (_unlockVisual) _unlockVisual->SetActive(false);
    ::Game::Managers::EventManager::InvokeOnSpiceUpdateRequest(-_purchasePrice);
    Velt::App::Managers::HapticManager::PlayLightHaptic();
}

engine::GameObject* UnlockableBuilding::SpawnEffect(int poolId) const {
    const Locator* locator = Locator::Instance();
    if (locator == nullptr || !locator->SceneObjectPool) return nullptr;
    return locator->SceneObjectPool->SpawnFromPool(poolId, GetTransform().Position(), engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
}

engine::Routine UnlockableBuilding::PlayConstruction(float duration) {
    engine::GameObject* content = _buildingContent.Get();
    const engine::Vector3 scale = content != nullptr ? content->GetTransform().LocalScale() : engine::Vector3(1.0f);
    engine::Ref<engine::ParticleSystem> dust;
    if (engine::GameObject* effect = SpawnEffect(kConstructionDustPoolId)) {
        effect->GetTransform().SetRotation(engine::EulerDegrees(engine::Vector3(-90.0f, 0.0f, 0.0f)));
        dust = effect->GetComponentInChildren<engine::ParticleSystem>(true);
    }
    if (content != nullptr) engine::TweenLocalScale(content->GetTransform(), engine::Vector3(0.0f), 0.0f);
    co_await engine::WaitForSeconds(duration);
    if (dust) dust->Stop();
    SpawnEffect(kBuildingEffectPoolId);
    if (_buildingContent) {
        _buildingContent->SetActive(true);
        engine::TweenLocalScale(_buildingContent->GetTransform(), scale, kScaleUpSeconds);
    }
}

SF_REGISTER_COMPONENT(UnlockableBuilding, "UnlockableBuilding", Building);
