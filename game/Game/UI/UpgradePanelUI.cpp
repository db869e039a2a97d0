/*
 * Binds the level text shared by the upgrade panels; writing it is left to derived classes.
 */
#include "Game/UI/UpgradePanelUI.h"

#include "engine/core/TypeBuilder.h"
#include "engine/ui/Text.h"

namespace Game::UI {

void UpgradePanelUI::Reflect(engine::TypeBuilder<UpgradePanelUI>& type) {
    type.Field("_levelText", &UpgradePanelUI::_levelText);
}

SF_REGISTER_COMPONENT(UpgradePanelUI, "Game.UI.UpgradePanelUI", Popup);

}  // namespace Game::UI
