#pragma once

#include <cstdint>

#include "engine/core/EnumNames.h"

// What a harvester produces: Spice (a spice harvester) or Metal (a refinery).
enum class TypeOfHarvest : std::int32_t {
    Spice = 0,
    Refinery = 1,
};

SF_ENUM(TypeOfHarvest, {"Spice", TypeOfHarvest::Spice}, {"Refinery", TypeOfHarvest::Refinery});
