#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/EnumNames.h"

// The application's full-screen canvases. PreviousCanvas is not a canvas: it asks the canvas
// manager to return to the one shown before the last switch.
enum class CanvasType : std::int32_t { GameUI = 0, SettingsMenu = 1, LoadingScreen = 2, SplashScreen = 3, PreviousCanvas = 4 };

SF_ENUM(CanvasType, {"GameUI", CanvasType::GameUI}, {"SettingsMenu", CanvasType::SettingsMenu},
        {"LoadingScreen", CanvasType::LoadingScreen}, {"SplashScreen", CanvasType::SplashScreen},
        {"PreviousCanvas", CanvasType::PreviousCanvas});

// "GameUI", "SettingsMenu", ... as content and reports write them.
[[nodiscard]] inline std::string_view CanvasTypeName(CanvasType type) {
    for (const auto& [name, value] : engine::EnumNames<CanvasType>::values) {
        if (value == type) return name;
    }
    return "Unknown";
}
