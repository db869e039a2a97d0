// Navigation through the engine: a path request on a level whose layout has not changed (the
// layout check without a rebuild, plus the query), a rebuild after a building moved, and one
// frame of 100 walking path agents.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavGround.h"
#include "engine/nav/NavObstacleBox.h"
#include "engine/nav/NavWorld.h"
#include "engine/nav/PathAgent.h"
#include "engine/services/Log.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// One box-shaped building. position is the point on the ground under its centre and size holds
// full extents, not halves; MakeLevel derives the raised box centre from them.
struct Building {
    Vector3 position;
    Vector3 size;
    float yawDegrees;
};

// A 60 x 80 m level with the main base in the middle and buildings spread over the sand.
const std::vector<Building> Buildings{
    {{0, 0, 0}, {8, 3, 8}, 0},       {{-12, 0, -28}, {3, 2, 3}, 10},  {{-6, 0, -30}, {3, 2, 3}, -15},
    {{0, 0, -27}, {3, 2, 3}, 5},     {{7, 0, -31}, {3, 2, 3}, 30},    {{-18, 0, -12}, {6, 4, 5}, 20},
    {{16, 0, -14}, {6, 4, 5}, -25},  {{-20, 0, 10}, {6, 4, 5}, 45},   {{19, 0, 12}, {6, 4, 5}, -10},
    {{-8, 0, 22}, {5, 4, 6}, 0},     {{9, 0, 25}, {5, 4, 6}, 35},     {{-22, 0, 30}, {4, 3, 8}, 0},
    {{23, 0, 31}, {4, 3, 8}, 60},    {{-10, 0, -6}, {3, 2, 6}, 75},   {{11, 0, 4}, {7, 2, 2}, -40},
    {{-2, 0, 12}, {8, 2, 1.5f}, 15}, {{25, 0, -28}, {4, 2, 4}, 50},   {{-25, 0, -30}, {5, 2, 3}, -5},
    {{0, 0, 36}, {6, 5, 4}, 0},      {{14, 0, -2}, {3, 2, 3}, 0},
};
// Both ends lie half a metre inside a 60 x 80 ground centred on the origin, so the query spans 59
// by 79 m, about 98.6 m in a straight line.
const Vector3 FarCorner{-29.5f, 0, -39.5f};
const Vector3 OppositeCorner{29.5f, 0, 39.5f};

// The level's ground and buildings; returns the buildings' objects.
std::vector<GameObject*> MakeLevel() {
    // Needs a live Engine: Create is passed none, and the Engine constructor is what registers the
    // current one. Each benchmark therefore constructs its engine before calling this.
    GameObject::Create("Ground")->AddComponent<engine::NavGround>()->SetSize({60, 80});
    std::vector<GameObject*> objects;
    for (const Building& b : Buildings) {
        GameObject* object = GameObject::Create("Building");
        object->GetTransform().SetPosition(b.position);
        object->GetTransform().SetEulerAngles({0, b.yawDegrees, 0});
        auto* box = object->AddComponent<engine::NavObstacleBox>();
        // The object sits at ground level, so the box centre is raised by half the height. The
        // main base is 3 high: centre at 1.5, reaching from 0 to 3.
        box->SetCenter({0, b.size.y * 0.5f, 0});
        box->SetSize(b.size);
        objects.push_back(object);
    }
    return objects;
}

void nav_world_request_unchanged_level_us(benchmark::State& state) {
    engine::Engine engine;
    MakeLevel();
    engine::NavWorld& nav = engine.Navigation();
    std::vector<Vector3> corners;
    // Querying once before the loop gets the first mesh build out of the timing and proves that a
    // path exists.
    if (nav.FindPath(FarCorner, OppositeCorner, corners) != engine::NavWorld::PathStatus::Found) {
        state.SkipWithError("no path across the level");
        return;
    }
    // Baseline taken after the first build, so the counter below covers the timed requests alone;
    // it is 0 when none of them rebuilds.
    const int builds = nav.BuildCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(nav.FindPath(FarCorner, OppositeCorner, corners));
    }
    state.counters["nav_world_rebuilds_per_unchanged_request"] =
        static_cast<double>(nav.BuildCount() - builds) / static_cast<double>(state.iterations());
}
BENCHMARK(nav_world_request_unchanged_level_us)->Unit(benchmark::kMicrosecond);

void nav_world_rebuild_after_move_ms(benchmark::State& state) {
    engine::Engine engine;
    const std::vector<GameObject*> buildings = MakeLevel();
    engine::NavWorld& nav = engine.Navigation();
    std::vector<Vector3> corners;
    float shift = 0.0f;
    for (auto _ : state) {
        // Alternates between 0.5 and 0, starting with 0.5, so the layout differs from the previous
        // one at every query. The last building goes from x = 14 to 14.5 and back, without
        // drifting over a long run.
        shift = shift == 0.0f ? 0.5f : 0.0f;
        buildings.back()->GetTransform().SetPosition(Buildings.back().position + Vector3{shift, 0, 0});
        benchmark::DoNotOptimize(nav.FindPath(FarCorner, OppositeCorner, corners));
    }
}
BENCHMARK(nav_world_rebuild_after_move_ms)->Unit(benchmark::kMillisecond);

void path_agent_frame_100_agents_us(benchmark::State& state) {
    engine::Log::SetConsoleOutput(false);
    engine::Engine engine;
    MakeLevel();
    std::vector<engine::PathAgent*> agents;
    for (int i = 0; i < 100; ++i) {
        GameObject* worker = GameObject::Create("Worker");
        // Spreads the 100 workers along the near edge, from x = -28 to -28 + 0.56 * 99 = 27.44.
        // Each target is the start mirrored through the origin, so the routes cross in the middle.
        const float x = -28.0f + 0.56f * static_cast<float>(i);
        worker->GetTransform().SetPosition({x, 0, -39});
        auto* agent = worker->AddComponent<engine::PathAgent>();
        agent->SetMaxSpeed(3.0f);
        agent->SetAngularSpeed(360.0f);
        agent->RequestPath({x, 0, -39}, {-x, 0, 39});
        agents.push_back(agent);
    }
    for (auto _ : state) {
        engine.Frame(1.0f / 60.0f);
        for (engine::PathAgent* agent : agents) {
            // An arrived agent is sent to the mirror image of where it stands, which keeps the
            // crowd walking however many iterations run. These requests are part of the timed
            // work.
            if (agent->ReachedEndOfPath()) {
                const Vector3 here = agent->GetTransform().Position();
                agent->RequestPath(here, {-here.x, 0, -here.z});
            }
        }
    }
}
BENCHMARK(path_agent_frame_100_agents_us)->Unit(benchmark::kMicrosecond);

}  // namespace
