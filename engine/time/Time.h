#pragma once

// Game-code facade over the current engine's clock.
namespace engine::Time {

[[nodiscard]] double GameTime();
[[nodiscard]] float DeltaTime();
[[nodiscard]] double UnscaledTime();
[[nodiscard]] float UnscaledDeltaTime();
[[nodiscard]] float TimeScale();
void SetTimeScale(float scale);
[[nodiscard]] long long FrameCount();
[[nodiscard]] float FixedDeltaTime();
void SetTargetFrameRate(int fps);
[[nodiscard]] int TargetFrameRate();

}  // namespace engine::Time
