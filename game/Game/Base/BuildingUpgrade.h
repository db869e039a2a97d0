#pragma once

#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

class UnlockableBuilding;

// One row of the main base's unlock table: the building that becomes available when the base
// reaches `Level`. The loader refuses a row whose building is not an UnlockableBuilding.
struct BuildingUpgrade {
    engine::Ref<UnlockableBuilding> BuildingToUnlock;
    int Level = 0;

    static void Reflect(engine::RecordBuilder<BuildingUpgrade>& r);
};
