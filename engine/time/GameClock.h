#pragma once

namespace engine {

// Game time and frame time, scaled and unscaled, and the fixed-step accumulator.
//
// Game time advances by the frame time times the time scale; a scale of 0 freezes it while the
// unscaled clock runs on. Fixed steps of FixedDeltaTime run on game time.
class GameClock {
public:
    static constexpr float FixedDeltaTime = 0.02f;
    static constexpr float MaximumDeltaTime = 1.0f / 3.0f;

    [[nodiscard]] double Time() const { return _time; }
    [[nodiscard]] float DeltaTime() const { return _inFixedStep ? FixedDeltaTime : _deltaTime; }
    [[nodiscard]] double UnscaledTime() const { return _unscaledTime; }
    [[nodiscard]] float UnscaledDeltaTime() const { return _unscaledDeltaTime; }
    [[nodiscard]] float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = scale < 0.0f ? 0.0f : scale; }
    [[nodiscard]] long long FrameCount() const { return _frameCount; }
    [[nodiscard]] long long FixedStepCount() const { return _fixedSteps; }

    // The frame rate the window's limiter aims for (headless runs step exactly 1/60 s).
    [[nodiscard]] int TargetFrameRate() const { return _targetFrameRate; }
    void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }

    // Starts a frame that lasted `unscaledSeconds` (clamped to MaximumDeltaTime).
    void BeginFrame(float unscaledSeconds);
    // True while another fixed step is due this frame; advances the step count.
    bool NextFixedStep();
    void EndFixedSteps() { _inFixedStep = false; }

private:
    double _time = 0.0;
    double _unscaledTime = 0.0;
    float _deltaTime = 0.0f;
    float _unscaledDeltaTime = 0.0f;
    float _timeScale = 1.0f;
    double _fixedAccumulator = 0.0;
    long long _frameCount = 0;
    long long _fixedSteps = 0;
    int _targetFrameRate = 60;
    bool _inFixedStep = false;
};

}  // namespace engine
