#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Harness/AutoPlay/PlayState.h"
#include "engine/app/BuiltInPlayer.h"
#include "engine/core/Math.h"
#include "engine/services/Random.h"

class Building;
namespace engine {
class GameObject;
class ScreenInput;
}  // namespace engine

namespace Harness::AutoPlay {

// The player `--autoplay` runs: before each action it reads the level (balances, buildings,
// panels, idle workers), lets the PlayPlanner choose, and carries the step out as a person
// would, a press and its release on separate frames, one action every 0.4-0.8 s of game time
// (drawn from its own generator, seeded with the run's seed). A building off screen or under
// the UI is first brought into view with a 0.3 s swipe over open ground. Each achieved click
// becomes a milestone of the run, and so do what it sees happen: "tutorial finished",
// "nuke ready" and "won level N".
class AutoPlayer final : public engine::BuiltInPlayer {
public:
    explicit AutoPlayer(std::uint64_t seed);

    void BeforeFrame(double gameTime, engine::ScreenInput& input, bool scriptPressing) override;

    // The level's buildings in save-index order, as the planner sees them; empty before a level
    // has loaded.
    [[nodiscard]] static PlayState Observe(std::vector<Building*>* buildings = nullptr);

private:
    // Presses for `step`; false when there is nothing to press where it should go.
    bool Press(const Step& step, const PlayState& state, const std::vector<Building*>& buildings,
               engine::ScreenInput& input);
    // Judges the last press: a click's milestone, a ground tap that closed nothing.
    void Settle(const PlayState& state);
    // The milestones read from the game rather than from a click.
    void Watch(const PlayState& state);
    // The object's point when a tap there reaches it; otherwise starts a swipe toward it.
    std::optional<engine::Vector2> ReachableObjectPoint(const std::string& path, engine::ScreenInput& input);
    void StartSwipe(engine::Vector2 target, engine::ScreenInput& input);
    void ContinueSwipe(engine::ScreenInput& input);
    // Open ground to start a swipe on: not on the UI, farthest from every building.
    engine::Vector2 SwipeStart(engine::ScreenInput& input);
    // What the tutorial's hand points at while it shows, else null.
    [[nodiscard]] static engine::GameObject* HandTarget();
    // The win screen's button while it shows, else null.
    [[nodiscard]] static engine::GameObject* WinButton();

    engine::Random _random;
    double _nextActionAt;
    std::optional<engine::Vector2> _pressed;  // released in the next frame
    bool _released = false;                   // judged in the frame after the release
    struct Pending {
        Intent intent;
        BuildingView before;
        std::vector<BuildingView> everyBefore;  // a tap where the hand points may reach any building
    };
    std::optional<Pending> _pending;  // the last click
    bool _lastWasGroundTap = false;
    std::size_t _groundPoint = 0;
    struct Swipe {
        engine::Vector2 from;
        engine::Vector2 to;
        int frame = 0;
    };
    std::optional<Swipe> _swipe;                  // under way, one move a frame
    std::optional<engine::Vector2> _swipeTarget;  // where the target showed before the last swipe
    engine::Vector2 _lastDrag{0.0f, 0.0f};
    float _dragSign = 1.0f;
    int _coveredTries = 0;  // taps held back in a row because the UI covered the target
    int _watchedLevel = 0;
    bool _wasInTutorial = false;
    bool _nukeReadySeen = false;
    int _launchedOnLevel = 0;  // the level whose nuke this player launched
};

}  // namespace Harness::AutoPlay
