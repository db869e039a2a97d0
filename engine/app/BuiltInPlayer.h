#pragma once

#include <functional>
#include <memory>

namespace engine {

class ScreenInput;

// The player that `--autoplay` lets play: the game registers a factory for it (the engine knows
// no game code). It may read any game state but acts only through `input`, as a person would.
class BuiltInPlayer {
public:
    virtual ~BuiltInPlayer() = default;
    // Called once before each frame with the game time that frame starts at. `scriptPressing`:
    // a script gesture holds the screen this frame; a new press would only get in its way.
    virtual void BeforeFrame(double gameTime, ScreenInput& input, bool scriptPressing) = 0;
};

using BuiltInPlayerFactory = std::function<std::unique_ptr<BuiltInPlayer>()>;

}  // namespace engine
