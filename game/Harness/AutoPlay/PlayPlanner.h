#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Harness/AutoPlay/PlayState.h"
#include "engine/core/Math.h"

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

    // In priority order: press the win button, launch the nuke, assign idle workers (free),
    // free a worker for a harvester that has none, buy the cheapest affordable building, fund
    // the armory, grow the tent while harvester slots wait for workers, level up when offered
    // and affordable (the main base only when it makes a building available), buy the cheapest
    // affordable stat level. While the tutorial runs, only the hand is followed.
    [[nodiscard]] static const std::vector<Goal>& Goals();
    [[nodiscard]] static std::optional<Intent> ChooseIntent(const PlayState& state);
    // Closes whatever is in the way, opens the building's panel, then clicks; with no intent,
    // closes an open panel or waits.
    [[nodiscard]] static Step NextStep(const PlayState& state, const std::optional<Intent>& intent);
    // The milestone an intent's click achieved, judged from the building before and after it;
    // a click where the hand points counts a purchase or an assigned worker of any building.
    [[nodiscard]] static std::optional<std::string> Milestone(const Intent& intent, const BuildingView& before,
                                                              const BuildingView& after);
    // The panel button that carries out the intent.
    [[nodiscard]] static const char* ButtonFor(Intent::Kind kind);

    // Screen points are reference pixels. A tap goes to a point inside the view's margin.
    [[nodiscard]] static bool InView(engine::Vector2 point);
    [[nodiscard]] static float DistanceToMiddle(engine::Vector2 point);
    // The finger's movement of a swipe that drags `target` toward the middle of the view, at
    // most kLongestSwipe long.
    [[nodiscard]] static engine::Vector2 SwipeToward(engine::Vector2 target);

    static constexpr float kViewWidth = 1080.0f;
    static constexpr float kViewHeight = 1920.0f;
    static constexpr float kViewMargin = 40.0f;
    static constexpr float kLongestSwipe = 400.0f;
};

}  // namespace Harness::AutoPlay
