/*
 * Connects the inherited HandleMoneyUpdated to OnSpiceUpdated while the component is enabled;
 * Unsubscribe names the same object and method as Subscribe.
 */
#include "Game/UI/SpiceUIController.h"

#include "Game/Managers/EventManager.h"
#include "engine/core/TypeBuilder.h"

using Game::Managers::EventManager;

void SpiceUIController::OnEnable() { EventManager::OnSpiceUpdated.Subscribe(this, &SpiceUIController::HandleMoneyUpdated); }

void SpiceUIController::OnDisable() { EventManager::OnSpiceUpdated.Unsubscribe(this, &SpiceUIController::HandleMoneyUpdated); }

SF_REGISTER_COMPONENT(SpiceUIController, "SpiceUIController", ResourceLabel);
