/*
 * Turns frame times into clamped, scaled game time and pays it out in fixed steps: BeginFrame
 * fills the accumulator, and NextFixedStep drains one step per call until it returns false.
 */
#include "engine/time/GameClock.h"

#include <algorithm>

namespace engine {

void GameClock::BeginFrame(float unscaledSeconds) {
    _unscaledDeltaTime = std::clamp(unscaledSeconds, 0.0f, MaximumDeltaTime);
    _deltaTime = _unscaledDeltaTime * _timeScale;
    _unscaledTime += _unscaledDeltaTime;
    _time += _deltaTime;
    _fixedAccumulator += _deltaTime;
    ++_frameCount;
}

bool GameClock::NextFixedStep() {
    // A small tolerance keeps 1/60 s frames from drifting a step late.
    constexpr double tolerance = 1e-6;
    if (_fixedAccumulator + tolerance < FixedDeltaTime) {
        _inFixedStep = false;
        return false;
    }
    _fixedAccumulator -= FixedDeltaTime;
    // A step granted within the tolerance leaves a tiny negative remainder, which is dropped.
    if (_fixedAccumulator < 0.0) _fixedAccumulator = 0.0;
    ++_fixedSteps;
    _inFixedStep = true;
    return true;
}

}  // namespace engine
