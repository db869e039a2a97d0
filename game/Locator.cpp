/*
 * Binds the locator's reference members to the names the level scene stores them under, and gives
 * other code a short way to the balances asset. Reflect supplies the name table, and the
 * registrations at the end make the component known to the engine. LiveBalances goes from the
 * current instance through StatsCache() to the private reference, so it keeps no state of its own.
 */
#include "Locator.h"

#include "App/AppModules/OnboardingManager.h"
#include "Game/Managers/EconomyManager.h"
#include "Game/Managers/WorkerManager.h"
#include "Game/ObjectPooling/ComponentPool.h"
#include "Game/ObjectPooling/SceneObjectPool.h"
#include "Game/Sandworm.h"
#include "Game/Scriptables/StatsCache.h"
#include "Game/UI/WinScreenPanel.h"
#include "engine/ui/Sprite.h"

// Each string is the name in the scene data and each member pointer is where the value goes. A
// member can be renamed in code while its string stays. A changed string needs an Alias for the
// old name, as _purchasePanelUI has.
void Locator::Reflect(engine::TypeBuilder<Locator>& type) {
    type.Field("CameraTransform", &Locator::CameraTransform)
        .Field("Camera", &Locator::Camera)
        .Field("FloatingUIParent", &Locator::FloatingUIParent)
        .Field("_statsCache", &Locator::_statsCache)
        .Field("NukeSandwormPanel", &Locator::NukeSandwormPanel)
        .Field("SceneObjectPool", &Locator::SceneObjectPool)
        .Field("ComponentPool", &Locator::ComponentPool)
        .Field("WorkerManager", &Locator::WorkerManager)
        .Field("EconomyManager", &Locator::EconomyManager)
        .Field("SpiceImage", &Locator::SpiceImage)
        .Field("MetalImage", &Locator::MetalImage)
        .Field("Sandworm", &Locator::Sandworm)
        .Field("WinScreenPanel", &Locator::WinScreenPanel)
        .Field("OnBoardingManager", &Locator::OnBoardingManager)
        .Field("_purchasePanelUI", &Locator::_purchasePanelUI)
        .Field("tentPurchasePanelUI", &Locator::tentPurchasePanelUI)
        .Field("harvesterMainUpgradePopup", &Locator::harvesterMainUpgradePopup)
        .Field("tentUpgradePanelUI", &Locator::tentUpgradePanelUI)
        .Field("HarvesterUpgradePanelUI", &Locator::HarvesterUpgradePanelUI)
        .Field("RefineryUpgradePanelUI", &Locator::RefineryUpgradePanelUI)
        .Field("ArmoryPurchasePanelUI", &Locator::ArmoryPurchasePanelUI)
        .Field("BaseUpgradePanelUI", &Locator::BaseUpgradePanelUI)
        .Field("ArmoryDonatePanelUI", &Locator::ArmoryDonatePanelUI)
        .Alias("_harvesterPurchasePanelUI", "_purchasePanelUI");
}

// Looks the locator up on each call, so a caller that keeps the pointer across a level change may
// hold the previous level's asset.
DefaultNamespace::Game::Scriptables::StatsCache* Locator::LiveBalances() {
    const Locator* locator = Instance();
    return locator != nullptr ? locator->StatsCache() : nullptr;
}

DefaultNamespace::Game::Scriptables::StatsCache* Locator::StatsCache() const { return _statsCache.Get(); }

SF_REGISTER_COMPONENT(SingletonBehaviour<Locator>, "SingletonBehaviour<Locator>", engine::Component);
SF_REGISTER_COMPONENT(Locator, "Locator", SingletonBehaviour<Locator>);
