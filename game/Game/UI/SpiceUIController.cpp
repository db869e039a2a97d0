#include "Game/UI/SpiceUIController.h"

#include <algorithm>

#include "Game/Managers/EventManager.h"
#include "Utilities/Extensions.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Text.h"

using Game::Managers::EventManager;

void SpiceUIController::Reflect(engine::TypeBuilder<SpiceUIController>& type) { type.Field("_text", &SpiceUIController::_text); }

void SpiceUIController::OnEnable() { EventManager::OnSpiceUpdated.Subscribe(this, &SpiceUIController::HandleMoneyUpdated); }

void SpiceUIController::OnDisable() { EventManager::OnSpiceUpdated.Unsubscribe(this, &SpiceUIController::HandleMoneyUpdated); }

void SpiceUIController::HandleMoneyUpdated(int money) {
    if (!_text) {
        return;
    }
    _text->SetText(Velt::Game::Extensions::KiloFormat(std::max(0, money)));
}

SF_REGISTER_COMPONENT(SpiceUIController, "SpiceUIController", engine::Component);
