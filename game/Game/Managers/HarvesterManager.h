#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

class Harvester;

// The level's registry of bought harvesters (refineries included), filled from
// OnHarvesterLevelChanged while the component is active.
class HarvesterManager : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<HarvesterManager>& /*type*/) {}

    // Registers the harvester when its level is above 0.
    void HandleHarvesterLevelChanged(Harvester* harvester);
    // Appends the harvester unless it is already registered.
    void RegisterHarvester(Harvester* harvester);
    // The first registered harvester whose construction has finished, or null.
    [[nodiscard]] Harvester* GetAvailableSpiceHarvester() const;
    // The registered harvesters still alive, in registration order.
    [[nodiscard]] std::vector<Harvester*> UnlockedSpiceHarvester() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<engine::Ref<Harvester>> _unlockedSpiceHarvester;
};
