// Frame cost of the timed routines and the tweens in steady state, and the heap allocations a
// tween update makes (budget: none).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/GameClock.h"
#include "engine/time/RoutineScheduler.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenSystem.h"
#include "support/AllocationCount.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Sleeper : public engine::Component {
public:
    void Begin() { StartRoutine(Sleep()); }

private:
    engine::Routine Sleep() { co_await engine::WaitForSeconds(1000.0f); }
};

// 10,000 routines, each on its own component, waiting 1000 s: one routine phase per iteration.
void routines_10000_frame_ms(benchmark::State& state) {
    engine::Engine engine;
    constexpr int kRoutines = 10000;
    for (int i = 0; i < kRoutines; ++i) engine::GameObject::Create("Sleeper")->AddComponent<Sleeper>()->Begin();
    engine::GameClock& clock = engine.Clock();
    engine::RoutineScheduler& routines = engine.Routines();
    for (auto _ : state) {
        clock.BeginFrame(kFrame);
        routines.RunFrame();
    }
    if (routines.ActiveCount() != kRoutines) state.SkipWithError("routines ended during the run");
}
BENCHMARK(routines_10000_frame_ms)->Unit(benchmark::kMillisecond);

// 2,500 endless tweens, half floats and half transform positions: one tween update per
// iteration, counting the allocations made inside the updates.
void tweens_2500_frame_ms(benchmark::State& state) {
    engine::Engine engine;
    engine::TweenSystem& tweens = engine.Tweens();
    tweens.SetCapacity(2500, 500);
    constexpr int kTweens = 2500;
    std::vector<float> values(kTweens / 2, 0.0f);
    for (float& v : values) {
        tweens.To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 0.75f)
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
    for (int i = 0; i < kTweens - kTweens / 2; ++i) {
        engine::Transform& t = engine::GameObject::Create("Mover")->GetTransform();
        engine::TweenPosition(t, engine::Vector3(3.0f, 1.0f, 2.0f), 1.25f).SetLoops(-1, engine::LoopType::Restart);
    }
    engine::GameClock& clock = engine.Clock();
    // Warm up: every tween reads its start and plays.
    for (int i = 0; i < 3; ++i) {
        clock.BeginFrame(kFrame);
        tweens.Update();
    }
    long long allocations = 0;
    for (auto _ : state) {
        clock.BeginFrame(kFrame);
        const long long before = bench::AllocationCount();
        tweens.Update();
        allocations += bench::AllocationCount() - before;
    }
    if (tweens.ActiveCount() != kTweens) state.SkipWithError("tweens ended during the run");
    state.counters["tween_allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(tweens_2500_frame_ms)->Unit(benchmark::kMillisecond);

}  // namespace
