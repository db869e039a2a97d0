/*
 * Forwards each call to the clock of the engine that is current at that moment, keeping no state
 * of its own.
 */
#include "engine/time/Time.h"

#include "engine/Engine.h"
#include "engine/time/GameClock.h"

namespace engine::Time {

double GameTime() { return Engine::Current().Clock().Time(); }
// Inside a fixed step the clock answers 0.02 here instead of the frame's own time.
float DeltaTime() { return Engine::Current().Clock().DeltaTime(); }
double UnscaledTime() { return Engine::Current().Clock().UnscaledTime(); }
float UnscaledDeltaTime() { return Engine::Current().Clock().UnscaledDeltaTime(); }
float TimeScale() { return Engine::Current().Clock().TimeScale(); }
void SetTimeScale(float scale) { Engine::Current().Clock().SetTimeScale(scale); }
long long FrameCount() { return Engine::Current().Clock().FrameCount(); }
// A compile-time constant, so this one needs no current engine.
float FixedDeltaTime() { return GameClock::FixedDeltaTime; }
void SetTargetFrameRate(int fps) { Engine::Current().Clock().SetTargetFrameRate(fps); }
int TargetFrameRate() { return Engine::Current().Clock().TargetFrameRate(); }

}  // namespace engine::Time
