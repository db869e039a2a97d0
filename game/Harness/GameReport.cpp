/*
 * Adds the game's state to a run's JSON report: level, shown canvas, balances and open popup. A
 * static initializer registers Write as a report provider, and each call looks the objects up
 * afresh, so nothing is kept between reports.
 */
#include "Harness/GameReport.h"

#include <nlohmann/json.hpp>

#include "App/AppModules/GameManager.h"
#include "App/Presentation/Controllers/CanvasController.h"
#include "App/Presentation/Managers/CanvasManager.h"
#include "Game/Scriptables/StatsCache.h"
#include "Game/UI/IToggleableUI.h"
#include "Game/UI/UIPopupTracker.h"
#include "Locator.h"
#include "engine/app/Application.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"

namespace Harness {

namespace {
// Static registration, as the built-in player's: every run's report has the keys.
const bool registered = [] {
    // Runs during static initialization, so AddReportProvider has to work before main starts.
    engine::Application::AddReportProvider(&GameReport::Write);
    return true;
}();
}  // namespace

void GameReport::Write(nlohmann::json& report) {
    // Without a GameManager this key is left out, while the ones below are written as null.
    if (const auto* gameManager = engine::FindFirstObjectOfType<Velt::App::Managers::GameManager>()) report["level"] = gameManager->Level();
    const auto* canvasManager = engine::FindFirstObjectOfType<CanvasManager>();
    const CanvasController* shown = canvasManager != nullptr ? canvasManager->ShownCanvas() : nullptr;
    // Both branches are wrapped in json because the conditional operator needs a common type.
    report["canvas"] = shown != nullptr ? nlohmann::json(CanvasTypeName(shown->CanvasType())) : nlohmann::json(nullptr);

    const auto* balances = Locator::LiveBalances();
    report["spice"] = balances != nullptr ? nlohmann::json(balances->Spice) : nlohmann::json(nullptr);
    report["metal"] = balances != nullptr ? nlohmann::json(balances->Metal) : nlohmann::json(nullptr);

    const auto* tracker = engine::FindFirstObjectOfType<Game::UI::UIPopupTracker>();
    // The cast gives null for no popup as well as for one that isn't a Component.
    const auto* popup = tracker != nullptr ? dynamic_cast<const engine::Component*>(tracker->CurrentPopup()) : nullptr;
    report["openPopup"] = popup != nullptr ? nlohmann::json(popup->GetGameObject().HierarchyPath()) : nlohmann::json(nullptr);
}

}  // namespace Harness
