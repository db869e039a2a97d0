#include "Game/UI/PlotSigns.h"

#include "Game/Base/Base.h"
#include "Game/UI/PlotSign.h"
#include "Game/UnlockableBuilding.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Text.h"

namespace Game::UI {

namespace {

// The base level whose row unlocks `building`; 0 when no row names it.
int UnlockLevelOf(const Base* base, const UnlockableBuilding* building) {
    if (base == nullptr) return 0;
    for (const BuildingUpgrade& row : base->BuildingUpgrades()) {
        if (row.BuildingToUnlock.Get() == building) return row.Level;
    }
    return 0;
}

}  // namespace

void PlotSigns::Reflect(engine::TypeBuilder<PlotSigns>& type) {
    type.Field("_signTemplate", &PlotSigns::_signTemplate).Field("_height", &PlotSigns::_height);
}

void PlotSigns::Start() {
    if (!_signTemplate || _signTemplate->GetComponent<PlotSign>() == nullptr) return;
    const Base* base = engine::FindFirstObjectOfType<Base>(true);
    for (UnlockableBuilding* building : engine::FindObjectsOfType<UnlockableBuilding>(true)) {
        // The sign names the site: a label authored on the site itself would say it twice.
        if (engine::GameObject* visual = building->UnlockVisual()) {
            for (engine::Text* label : visual->GetComponentsInChildren<engine::Text>(true)) label->SetEnabled(false);
        }
        engine::GameObject* copy = engine::Instantiate(*_signTemplate, &building->GetTransform(), false);
        if (copy == nullptr) continue;
        copy->GetTransform().SetLocalPosition(engine::Vector3(0.0f, _height, 0.0f));
        if (auto* sign = copy->GetComponent<PlotSign>()) {
            sign->Bind(building, UnlockLevelOf(base, building));
            ++_signCount;
        }
    }
}

SF_REGISTER_COMPONENT(PlotSigns, "Game.UI.PlotSigns", engine::Component);

}  // namespace Game::UI
