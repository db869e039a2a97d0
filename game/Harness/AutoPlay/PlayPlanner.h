#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Harness/AutoPlay/PlayState.h"

namespace Harness::AutoPlay {

// The built-in player's decisions: an ordered list of goals, the first one that is wanted and
// can be done now wins; then the one input step toward it from the panels that are open now.
// New goals (other buildings, later levels) slot into the list.
class PlayPlanner {
public:
    struct Goal {
        const char* name;
        // The intent when the goal is wanted and affordable now.
        std::optional<Intent> (*pick)(const PlayState& state);
    };

    // In priority order: assign idle workers (free), free a worker for a harvester that has
    // none, buy the cheapest affordable building,
    // level up when offered and affordable, buy the cheapest affordable stat level.
    [[nodiscard]] static const std::vector<Goal>& Goals();
    [[nodiscard]] static std::optional<Intent> ChooseIntent(const PlayState& state);
    // Closes whatever is in the way, opens the building's panel, then clicks; with no intent,
    // closes an open panel or waits.
    [[nodiscard]] static Step NextStep(const PlayState& state, const std::optional<Intent>& intent);
    // The milestone an intent's click achieved, judged from the building before and after it.
    [[nodiscard]] static std::optional<std::string> Milestone(const Intent& intent, const BuildingView& before,
                                                              const BuildingView& after);
    // The panel button that carries out the intent.
    [[nodiscard]] static const char* ButtonFor(Intent::Kind kind);
};

}  // namespace Harness::AutoPlay
