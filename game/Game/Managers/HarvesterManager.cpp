/*
 * Keeps the list of harvesters that have reached a level above 0, fed by the level event between
 * OnEnable and OnDisable. Disabling stops the feed but keeps the list, and levels raised meanwhile
 * are not caught up on.
 */
#include "Game/Managers/HarvesterManager.h"

#include "Game/Harvester/Harvester.h"
#include "Game/Managers/EventManager.h"
#include "engine/core/TypeBuilder.h"

using ::Game::Managers::EventManager;

void HarvesterManager::OnEnable() { EventManager::OnHarvesterLevelChanged.Subscribe(this, &HarvesterManager::HandleHarvesterLevelChanged); }

void HarvesterManager::OnDisable() { EventManager::OnHarvesterLevelChanged.Unsubscribe(this, &HarvesterManager::HandleHarvesterLevelChanged); }

void HarvesterManager::HandleHarvesterLevelChanged(Harvester* harvester) {
    if (harvester != nullptr && harvester->Level > 0) RegisterHarvester(harvester);
}

void HarvesterManager::RegisterHarvester(Harvester* harvester) {
    if (harvester == nullptr) return;
    // A harvester raises the event again at later levels: going from 1 to 2 finds the entry made
    // at 1 and adds nothing.
    for (const auto& known : _unlockedSpiceHarvester) {
        if (known.Get() == harvester) return;
    }
    _unlockedSpiceHarvester.emplace_back(harvester);
}

Harvester* HarvesterManager::GetAvailableSpiceHarvester() const {
    for (const auto& harvester : _unlockedSpiceHarvester) {
        // Entries are never erased, so the reference is tested before its object is read.
        if (harvester && harvester->IsActivated) return harvester.Get();
    }
    return nullptr;
}

std::vector<Harvester*> HarvesterManager::UnlockedSpiceHarvester() const {
    std::vector<Harvester*> out;
    for (const auto& harvester : _unlockedSpiceHarvester) {
        if (harvester) out.push_back(harvester.Get());
    }
    return out;
}

SF_REGISTER_COMPONENT(HarvesterManager, "HarvesterManager", engine::Component);
