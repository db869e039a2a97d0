// The crowd stress scene: N workers built from the game's worker template walk back and forth
// over open sand under a screen canvas with a HUD-sized UI (an event system, a row laid out by
// a layout group, images and texts). One simulated frame (no drawing) is measured for 1,000 and
// 10,000 workers, and against it a flat-array loop doing the walking and posing arithmetic.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/content/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/fx/Animator.h"
#include "engine/nav/NavGround.h"
#include "engine/nav/PathAgent.h"
#include "engine/services/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/AllocationCount.h"

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr float HalfWidth = 60.0f;
constexpr float HalfDepth = 80.0f;
constexpr float Dt = 1.0f / 60.0f;

// Where worker i starts and where it walks to; it walks back once there.
Vector3 Start(int i, int count) {
    const float u = (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
    return {-HalfWidth + 2.0f * HalfWidth * u, 0.0f, -HalfDepth + 1.0f + static_cast<float>(i % 7)};
}
Vector3 Goal(int i, int count) {
    const Vector3 s = Start(i, count);
    return {-s.x, 0.0f, -s.z};
}

engine::RectTransform* MakeUi(const char* name, engine::Transform* parent, engine::Vector2 size) {
    GameObject* go = GameObject::CreateUI(name);
    go->GetTransform().SetParent(parent, false);
    auto* rect = dynamic_cast<engine::RectTransform*>(&go->GetTransform());
    rect->SetSizeDelta(size);
    return rect;
}

// A HUD of the game's size: a top bar of five counters laid out in a row, a few buttons and
// panels, about 60 UI objects in all.
void MakeHud() {
    GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    GameObject* canvasObject = GameObject::CreateUI("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    engine::Transform* canvas = &canvasObject->GetTransform();
    engine::RectTransform* bar = MakeUi("TopBar", canvas, {1000, 140});
    bar->SetAnchoredPosition({0, 860});
    auto* row = bar->GetGameObject().AddComponent<engine::HorizontalLayoutGroup>();
    row->SetSpacing(12);
    row->SetChildControlWidth(true);
    row->SetChildControlHeight(true);
    for (int i = 0; i < 5; ++i) {
        engine::RectTransform* pill = MakeUi("Counter", bar, {180, 120});
        pill->GetGameObject().AddComponent<engine::Image>();
        engine::RectTransform* icon = MakeUi("Icon", pill, {80, 80});
        icon->GetGameObject().AddComponent<engine::Image>();
        engine::RectTransform* label = MakeUi("Label", pill, {100, 60});
        label->GetGameObject().AddComponent<engine::Text>()->SetText("12.5K");
    }
    for (int i = 0; i < 8; ++i) {
        engine::RectTransform* panel = MakeUi("Panel", canvas, {300, 200});
        panel->SetAnchoredPosition({-300.0f + 200.0f * static_cast<float>(i % 4), -600.0f + 250.0f * static_cast<float>(i / 4)});
        panel->GetGameObject().AddComponent<engine::Image>();
        for (int j = 0; j < 4; ++j) {
            engine::RectTransform* child = MakeUi("Item", panel, {120, 40});
            child->GetGameObject().AddComponent<engine::Text>()->SetText("Upgrade");
        }
    }
}

struct Crowd {
    std::vector<engine::PathAgent*> agents;
    std::vector<Vector3> goals;
};

Crowd MakeCrowd(engine::Engine& engine, int count) {
    engine::Log::SetConsoleOutput(false);
    engine.Assets().SetRoot(std::filesystem::path(SANDFORGE_SOURCE_DIR) / "content");
    Crowd crowd;
    const GameObject* worker = engine.Assets().LoadTemplate("templates/Worker.json");
    if (!worker) return crowd;
    GameObject::Create("Sand")->AddComponent<engine::NavGround>()->SetSize({2.0f * HalfWidth + 2.0f, 2.0f * HalfDepth + 2.0f});
    MakeHud();
    for (int i = 0; i < count; ++i) {
        GameObject* copy = engine::Instantiate(*worker, Start(i, count), engine::Quaternion(1, 0, 0, 0));
        auto* agent = copy->GetComponent<engine::PathAgent>();
        crowd.agents.push_back(agent);
        crowd.goals.push_back(Goal(i, count));
    }
    engine.Frame(Dt);  // starts run
    for (int i = 0; i < count; ++i) {
        crowd.agents[i]->RequestPath(Start(i, count), crowd.goals[i]);
        if (auto* animator = crowd.agents[i]->GetGameObject().GetComponentInChildren<engine::Animator>()) animator->SetTrigger("Walk");
    }
    engine.Frame(Dt);
    return crowd;
}

// Sends every worker that arrived back the way it came.
void TurnArrivals(Crowd& crowd) {
    for (size_t i = 0; i < crowd.agents.size(); ++i) {
        engine::PathAgent* agent = crowd.agents[i];
        if (!agent->ReachedEndOfPath()) continue;
        const Vector3 here = agent->GetTransform().Position();
        crowd.goals[i] = {-crowd.goals[i].x, 0.0f, -crowd.goals[i].z};
        agent->RequestPath(here, crowd.goals[i]);
    }
}

void MeasureFrame(benchmark::State& state, int count, double* allocsPerFrame) {
    engine::Engine engine;
    Crowd crowd = MakeCrowd(engine, count);
    if (crowd.agents.size() != static_cast<size_t>(count)) {
        state.SkipWithError("the worker template did not load");
        return;
    }
    // Settle into the walk (caches, first paths) before measuring.
    for (int i = 0; i < 30; ++i) engine.Frame(Dt);
    long long allocations = 0;
    long long frames = 0;
    for (auto _ : state) {
        const long long before = bench::AllocationCount();
        engine.Frame(Dt);
        allocations += bench::AllocationCount() - before;
        ++frames;
        state.PauseTiming();
        TurnArrivals(crowd);
        state.ResumeTiming();
    }
    if (allocsPerFrame) *allocsPerFrame = static_cast<double>(allocations) / static_cast<double>(frames);
}

// The same walking and posing arithmetic over flat arrays: step towards the goal, turn the yaw
// towards the heading, advance the walk cycle and bob the body.
struct FlatCrowd {
    std::vector<Vector3> position, goal;
    std::vector<float> yaw, time, bob, roll;
};

void FlatStep(FlatCrowd& c) {
    const size_t n = c.position.size();
    for (size_t i = 0; i < n; ++i) {
        const Vector3 to = c.goal[i] - c.position[i];
        const float distance = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
        const float budget = 2.5f * Dt;
        if (distance <= budget) {
            c.position[i] = c.goal[i];
            c.goal[i] = {-c.goal[i].x, 0.0f, -c.goal[i].z};
            continue;
        }
        const Vector3 heading = to / distance;
        c.position[i] += heading * budget;
        const float target = std::atan2(heading.x, heading.z) * 57.29578f;
        float turn = std::fmod(target - c.yaw[i] + 540.0f, 360.0f) - 180.0f;
        const float maxTurn = 540.0f * Dt;
        c.yaw[i] = std::abs(turn) <= maxTurn ? target : c.yaw[i] + std::copysign(maxTurn, turn);
        c.time[i] = std::fmod(c.time[i] + Dt, 0.42f);
        const float wave = std::sin(c.time[i] / 0.42f * 6.2831853f);
        c.bob[i] = 0.16f * std::abs(wave);
        c.roll[i] = 6.0f * wave;
    }
}

void sim_frame_1000_workers_ms(benchmark::State& state) {
    double allocs = 0.0;
    MeasureFrame(state, 1000, &allocs);
    state.counters["sim_frame_1000_workers_allocs"] = allocs;
}
BENCHMARK(sim_frame_1000_workers_ms)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void sim_frame_10000_workers_ms(benchmark::State& state) { MeasureFrame(state, 10000, nullptr); }
BENCHMARK(sim_frame_10000_workers_ms)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The flat loop for 1,000 workers; run.sh divides the engine's frame by it.
void flat_frame_1000_workers_ms(benchmark::State& state) {
    FlatCrowd c;
    for (int i = 0; i < 1000; ++i) {
        c.position.push_back(Start(i, 1000));
        c.goal.push_back(Goal(i, 1000));
        c.yaw.push_back(0.0f);
        c.time.push_back(0.0f);
        c.bob.push_back(0.0f);
        c.roll.push_back(0.0f);
    }
    for (auto _ : state) {
        FlatStep(c);
        benchmark::DoNotOptimize(c.position.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(flat_frame_1000_workers_ms)->Unit(benchmark::kMillisecond);

}  // namespace
