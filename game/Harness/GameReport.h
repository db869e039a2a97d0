#pragma once

#include <nlohmann/json_fwd.hpp>

namespace Harness {

// The game's keys of the run report (`--report`), beside the engine's own:
//   "level"      the game manager's level (absent without a game manager);
//   "canvas"     the type of the canvas shown, or null;
//   "spice", "metal"  the loaded level's live balances, null without them;
//   "openPopup"  the hierarchy path of the open popup's object, or null.
// Registered with Application::AddReportProvider once, as the program starts.
struct GameReport {
    GameReport() = delete;

    static void Write(nlohmann::json& report);
};

}  // namespace Harness
