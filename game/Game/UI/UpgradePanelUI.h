#pragma once

#include "Game/UI/Popup.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace Game::UI {

// The base of the upgrade panels of bought buildings. The building's common refresh calls
// RefreshValues on every Spice and Metal balance change; each panel says what it refreshes.
class UpgradePanelUI : public Popup {
public:
    static void Reflect(engine::TypeBuilder<UpgradePanelUI>& type);

    virtual void RefreshValues() = 0;

protected:
    // Shows the building's level.
    engine::Ref<engine::Text> _levelText;
};

}  // namespace Game::UI
