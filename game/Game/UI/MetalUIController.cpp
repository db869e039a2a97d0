#include "Game/UI/MetalUIController.h"

#include <algorithm>

#include "Game/Managers/EventManager.h"
#include "Utilities/Extensions.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Text.h"

using Game::Managers::EventManager;

void MetalUIController::Reflect(engine::TypeBuilder<MetalUIController>& type) { type.Field("_text", &MetalUIController::_text); }

void MetalUIController::OnEnable() { EventManager::OnMetalUpdated.Subscribe(this, &MetalUIController::HandleMoneyUpdated); }

void MetalUIController::OnDisable() { EventManager::OnMetalUpdated.Unsubscribe(this, &MetalUIController::HandleMoneyUpdated); }

void MetalUIController::HandleMoneyUpdated(int money) {
    if (!_text) {
        return;
    }
    _text->SetText(Velt::Game::Extensions::KiloFormat(std::max(0, money)));
}

SF_REGISTER_COMPONENT(MetalUIController, "MetalUIController", engine::Component);
