#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

namespace DefaultNamespace::Game::Scriptables {
class StatsCache;
}

namespace Game::Managers {

// The only code that changes the Spice and Metal balances. The balances live in the level's live
// balances asset (the Locator's StatsCache); everyone else asks for a change with a signed amount
// through EventManager::OnSpiceUpdateRequest / OnMetalUpdateRequest and hears the result through
// OnSpiceUpdated / OnMetalUpdated. No request is refused and balances have no floor: requesters
// test affordability themselves. A sum beyond the 32-bit range saturates at its limit.
//
// Lifecycle:
//   Awake      takes the live balances asset from Locator::Instance() (none: the economy holds
//              no balances and every change is ignored).
//   OnEnable   subscribes both request handlers; OnDisable removes them, so requests raised
//              while no economy is active are lost.
//   Start      when the game was launched from the persistent scene, loads the game manager's
//              player record into the balances, raising OnSpiceUpdated then OnMetalUpdated.
//              A level scene opened on its own keeps the authored asset values and raises
//              nothing.
class EconomyManager : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<EconomyManager>& type);

    // The live balances (0 without a balances asset). Setting one stores it and raises its
    // updated event with the new value.
    [[nodiscard]] int Spice() const;
    void SetSpice(int spice);
    [[nodiscard]] int Metal() const;
    void SetMetal(int metal);

    // Balance + amount (saturating), then the updated event with the new balance; an amount of 0
    // still raises it.
    void HandleSpiceUpdateRequest(int amount);
    void HandleMetalUpdateRequest(int amount);

    // Debug entry points (the "Cheats" actions of the debug panel while the economy is active);
    // no game code calls them and none touches Metal.
    // Adds 20000 Spice, the same as CheatMoney20K.
    void CheatMoney5K();
    void CheatMoney20K();
    void CheatMoney1M();

    // The live balances asset in use, or null.
    [[nodiscard]] DefaultNamespace::Game::Scriptables::StatsCache* StatsCache() const { return _statsCache.Get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    engine::Ref<DefaultNamespace::Game::Scriptables::StatsCache> _statsCache;
    std::array<int, 2> _cheatOptions{};  // debug option ids while active
};

}  // namespace Game::Managers
