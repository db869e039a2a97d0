#include "Game/UnlockableBuilding.h"

#include "App/AppModules/HapticManager.h"
#include "Game/Managers/EventManager.h"
#include "Game/Scriptables/StatsCache.h"
#include "Locator.h"
#include "engine/core/GameObject.h"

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
    const Locator* locator = Locator::Instance();
    const auto* balances = locator != nullptr ? locator->StatsCache() : nullptr;
    if (balances == nullptr || balances->Spice < _purchasePrice) return;
    SetLevel(1, false);
    if (_unlockVisual) _unlockVisual->SetActive(false);
    ::Game::Managers::EventManager::InvokeOnSpiceUpdateRequest(-_purchasePrice);
    Velt::App::Managers::HapticManager::PlayLightHaptic();
}

SF_REGISTER_COMPONENT(UnlockableBuilding, "UnlockableBuilding", Building);
