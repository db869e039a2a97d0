#pragma once

#include "App/SingletonBehaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/render/Camera.h"

namespace DefaultNamespace::Game::Scriptables {
class StatsCache;
}
namespace Velt::Game {
class SceneObjectPool;
class ComponentPool;
}
class WorkerManager;
namespace Game::Managers {
class EconomyManager;
}
class Sandworm;
class OnboardingManager;
namespace Game::UI {
class WinScreenPanel;
}
namespace engine {
class Sprite;
}

// The level scene's registry of shared references. Each level scene holds one; code reaches it
// through Locator::Instance(), which finds the newly loaded level's locator after a level
// change. Every field is authored with the level scene; code never assigns them.
class Locator : public SingletonBehaviour<Locator> {
public:
    static void Reflect(engine::TypeBuilder<Locator>& type);

    // The live balances asset (changed only by the economy); null when not authored.
    [[nodiscard]] DefaultNamespace::Game::Scriptables::StatsCache* StatsCache() const;
    // The loaded level's live balances asset; null without a locator or asset.
    [[nodiscard]] static DefaultNamespace::Game::Scriptables::StatsCache* LiveBalances();

    // The camera's transform (billboards face it).
    engine::Ref<engine::Transform> CameraTransform;
    // The level's camera: ray casts from taps and screen projection.
    engine::Ref<engine::Camera> Camera;
    // Parent of every popup created from a template.
    engine::Ref<engine::Transform> FloatingUIParent;
    // The panel the tutorial's nuke sequence shows.
    engine::Ref<engine::GameObject> NukeSandwormPanel;
    // Effect objects, by the scene object pool ids of PoolIds.
    engine::Ref<Velt::Game::SceneObjectPool> SceneObjectPool;
    // Workers and floating income texts, by the component pool ids of PoolIds.
    engine::Ref<Velt::Game::ComponentPool> ComponentPool;
    // The level's worker registry.
    engine::Ref<::WorkerManager> WorkerManager;
    // The level's economy (the purchase panel reads it).
    engine::Ref<::Game::Managers::EconomyManager> EconomyManager;
    // Output icons of spice harvesters and refineries.
    engine::Ref<engine::Sprite> SpiceImage;
    engine::Ref<engine::Sprite> MetalImage;
    // The level's boss: the nuke's target.
    engine::Ref<::Sandworm> Sandworm;
    // The win screen the sandworm's end sequence shows.
    engine::Ref<Game::UI::WinScreenPanel> WinScreenPanel;
    // The level's tutorial; none in a level without one.
    engine::Ref<::OnboardingManager> OnBoardingManager;

    // Popup templates, copied by the buildings and panels under FloatingUIParent.
    // `_purchasePanelUI` also loads from its former name "_harvesterPurchasePanelUI".
    engine::Ref<engine::GameObject> _purchasePanelUI;
    engine::Ref<engine::GameObject> tentPurchasePanelUI;
    engine::Ref<engine::GameObject> harvesterMainUpgradePopup;
    engine::Ref<engine::GameObject> tentUpgradePanelUI;
    engine::Ref<engine::GameObject> HarvesterUpgradePanelUI;
    engine::Ref<engine::GameObject> RefineryUpgradePanelUI;
    engine::Ref<engine::GameObject> ArmoryPurchasePanelUI;
    engine::Ref<engine::GameObject> BaseUpgradePanelUI;
    engine::Ref<engine::GameObject> ArmoryDonatePanelUI;

private:
    engine::Ref<DefaultNamespace::Game::Scriptables::StatsCache> _statsCache;
};
