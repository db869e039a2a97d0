#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Harness/AutoPlay/PlayState.h"
#include "engine/app/BuiltInPlayer.h"
#include "engine/core/Math.h"
#include "engine/services/Random.h"

class Building;

namespace Harness::AutoPlay {

// The player `--autoplay` runs: before each action it reads the level (balances, buildings,
// panels, idle workers), lets the PlayPlanner choose, and carries the step out as a person
// would, a press and its release on separate frames, one action every 0.4-0.8 s of game time
// (drawn from its own generator, seeded with the run's seed). Each achieved click becomes a
// milestone of the run.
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

    engine::Random _random;
    double _nextActionAt;
    std::optional<engine::Vector2> _pressed;  // released in the next frame
    bool _released = false;                   // judged in the frame after the release
    struct Pending {
        Intent intent;
        BuildingView before;
    };
    std::optional<Pending> _pending;  // the last click
    bool _lastWasGroundTap = false;
    std::size_t _groundPoint = 0;
};

}  // namespace Harness::AutoPlay
