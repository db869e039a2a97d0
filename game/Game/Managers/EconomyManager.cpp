/*
 * Applies requested changes to the Spice and Metal balances and announces each result. A request
 * event reaches a handler, which adds the amount to the current balance and passes the sum to a
 * setter; the setter stores it in the shared StatsCache and raises the updated event. Awake has to
 * find that cache first, since without it the setters return before storing or announcing.
 */
#include "Game/Managers/EconomyManager.h"

#include "App/AppModules/GameManager.h"
#include "Game/Managers/EventManager.h"
#include "Game/Scriptables/StatsCache.h"
#include "Locator.h"
#include "Utilities/Saturation.h"
#include "engine/Engine.h"
#include "engine/core/TypeBuilder.h"
#include "engine/services/DebugOptions.h"

namespace Game::Managers {

using DefaultNamespace::Game::Scriptables::StatsCache;
using Velt::App::Managers::GameManager;

void EconomyManager::Reflect(engine::TypeBuilder<EconomyManager>& type) {
    type.Method("CheatMoney5K", &EconomyManager::CheatMoney5K)
        .Method("CheatMoney20K", &EconomyManager::CheatMoney20K)
        .Method("CheatMoney1M", &EconomyManager::CheatMoney1M);
}

void EconomyManager::Awake() {
    _statsCache = Locator::LiveBalances();
}

void EconomyManager::OnEnable() {
    EventManager::OnSpiceUpdateRequest.Subscribe(this, &EconomyManager::HandleSpiceUpdateRequest);
    EventManager::OnMetalUpdateRequest.Subscribe(this, &EconomyManager::HandleMetalUpdateRequest);
    // CheatMoney5K adds the same as CheatMoney20K, so the panel offers only the two amounts.
    engine::DebugOptions& debug = engine::Engine::Current().Debug();
    // The actions capture this object, so their ids are kept for OnDisable to remove them before
    // it can go away.
    _cheatOptions = {debug.AddAction("Cheats", "Add 20K Spice", 0, [this] { CheatMoney20K(); }),
                     debug.AddAction("Cheats", "Add 1M Spice", 1, [this] { CheatMoney1M(); })};
}

void EconomyManager::OnDisable() {
    EventManager::OnSpiceUpdateRequest.Unsubscribe(this, &EconomyManager::HandleSpiceUpdateRequest);
    EventManager::OnMetalUpdateRequest.Unsubscribe(this, &EconomyManager::HandleMetalUpdateRequest);
    for (int id : _cheatOptions) engine::Engine::Current().Debug().Remove(id);
    // Cleared so that ids already removed are not kept as if they were still in use.
    _cheatOptions = {};
}

void EconomyManager::Start() {
    if (!GameManager::IsGameLaunchedFromMain()) {
        return;
    }
    GameManager* gameManager = GameManager::GetInstance();
    if (gameManager == nullptr) {
        return;
    }
    const ::PlayerData& playerData = gameManager->PlayerData();
    // Going through the setters, not the cache directly, is what tells listeners about the loaded
    // balances.
    SetSpice(playerData.Spice);
    SetMetal(playerData.Metal);
}

int EconomyManager::Spice() const { return _statsCache ? _statsCache->Spice : 0; }

void EconomyManager::SetSpice(int spice) {
    if (!_statsCache) {
        return;
    }
    // Stored before the event, so a listener that reads Spice() gets the new balance.
    _statsCache->Spice = spice;
    EventManager::InvokeOnSpiceUpdated(spice);
}

int EconomyManager::Metal() const { return _statsCache ? _statsCache->Metal : 0; }

void EconomyManager::SetMetal(int metal) {
    if (!_statsCache) {
        return;
    }
    _statsCache->Metal = metal;
    EventManager::InvokeOnMetalUpdated(metal);
}

// The sum is clamped, not wrapped: 2147483000 plus 20000 gives 2147483647. A negative amount
// spends.
void EconomyManager::HandleSpiceUpdateRequest(int amount) { SetSpice(Velt::Game::Saturation::Add(Spice(), amount)); }

void EconomyManager::HandleMetalUpdateRequest(int amount) { SetMetal(Velt::Game::Saturation::Add(Metal(), amount)); }

void EconomyManager::CheatMoney5K() { HandleSpiceUpdateRequest(20000); }

void EconomyManager::CheatMoney20K() { HandleSpiceUpdateRequest(20000); }

// The cheats take the same path as ordinary requests, so they saturate and raise the updated event
// too.
void EconomyManager::CheatMoney1M() { HandleSpiceUpdateRequest(1000000); }

SF_REGISTER_COMPONENT(EconomyManager, "Game.Managers.EconomyManager", engine::Component);

}  // namespace Game::Managers
