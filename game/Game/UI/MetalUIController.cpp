/*
 * Links the inherited HandleMoneyUpdated to OnMetalUpdated while the component is enabled;
 * OnDisable must remove the same pair that OnEnable added.
 */
#include "Game/UI/MetalUIController.h"

#include "Game/Managers/EventManager.h"
#include "engine/core/TypeBuilder.h"

using Game::Managers::EventManager;

void MetalUIController::OnEnable() { EventManager::OnMetalUpdated.Subscribe(this, &MetalUIController::HandleMoneyUpdated); }

void MetalUIController::OnDisable() { EventManager::OnMetalUpdated.Unsubscribe(this, &MetalUIController::HandleMoneyUpdated); }

SF_REGISTER_COMPONENT(MetalUIController, "MetalUIController", ResourceLabel);
