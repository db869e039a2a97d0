#pragma once

// Content names of TextAnchor, for the types that author one (Text, HorizontalLayoutGroup).
#include "engine/core/EnumNames.h"
#include "engine/ui/Text.h"

SF_ENUM(engine::TextAnchor, {"UpperLeft", engine::TextAnchor::UpperLeft}, {"UpperCenter", engine::TextAnchor::UpperCenter},
        {"UpperRight", engine::TextAnchor::UpperRight}, {"MiddleLeft", engine::TextAnchor::MiddleLeft},
        {"MiddleCenter", engine::TextAnchor::MiddleCenter}, {"MiddleRight", engine::TextAnchor::MiddleRight},
        {"LowerLeft", engine::TextAnchor::LowerLeft}, {"LowerCenter", engine::TextAnchor::LowerCenter},
        {"LowerRight", engine::TextAnchor::LowerRight});
