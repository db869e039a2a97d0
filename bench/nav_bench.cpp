// Navigation on a level-sized ground: building the mesh, updating it for a placed building, one
// path query across the level, and the per-frame cost of following a path.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/nav/NavMesh.h"
#include "engine/nav/PathFollower.h"
#include "support/AllocationCount.h"

namespace {

using engine::NavMesh;
using engine::NavObstacle;
using engine::Vector2;
using engine::Vector3;

// A 60 x 80 m level: the main base in the middle, tents near the start, harvesters, depots and
// decorations spread over the sand, a few of them turned.
const Vector2 GroundMin{-30.0f, -40.0f};
const Vector2 GroundMax{30.0f, 40.0f};
const std::vector<NavObstacle> Buildings{
    {{0, 1.5f, 0}, {4, 1.5f, 4}, 0},          // main base
    {{-12, 1, -28}, {1.5f, 1, 1.5f}, 10},     // tents
    {{-6, 1, -30}, {1.5f, 1, 1.5f}, -15},
    {{0, 1, -27}, {1.5f, 1, 1.5f}, 5},
    {{7, 1, -31}, {1.5f, 1, 1.5f}, 30},
    {{-18, 2, -12}, {3, 2, 2.5f}, 20},        // spice harvesters
    {{16, 2, -14}, {3, 2, 2.5f}, -25},
    {{-20, 2, 10}, {3, 2, 2.5f}, 45},
    {{19, 2, 12}, {3, 2, 2.5f}, -10},
    {{-8, 2, 22}, {2.5f, 2, 3}, 0},           // metal harvesters
    {{9, 2, 25}, {2.5f, 2, 3}, 35},
    {{-22, 1.5f, 30}, {2, 1.5f, 4}, 0},       // depots
    {{23, 1.5f, 31}, {2, 1.5f, 4}, 60},
    {{-10, 1, -6}, {1.5f, 1, 3}, 75},         // walls and rocks
    {{11, 1, 4}, {3.5f, 1, 1}, -40},
    {{-2, 1, 12}, {4, 1, 0.75f}, 15},
    {{25, 1, -28}, {2, 1, 2}, 50},
    {{-25, 1, -30}, {2.5f, 1, 1.5f}, -5},
    {{0, 2.5f, 36}, {3, 2.5f, 2}, 0},         // armory
    {{14, 1, -2}, {1.5f, 1, 1.5f}, 0},
};
const Vector3 FarCorner{-29.5f, 0, -39.5f};
const Vector3 OppositeCorner{29.5f, 0, 39.5f};

bool BuildLevel(NavMesh& mesh, std::string& error) {
    return mesh.Build({}, GroundMin, GroundMax, 0.0f, Buildings, &error);
}

void navmesh_build_ms(benchmark::State& state) {
    std::string error;
    for (auto _ : state) {
        NavMesh mesh;
        if (!BuildLevel(mesh, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(mesh.PolygonCount());
    }
    NavMesh mesh;
    if (BuildLevel(mesh, error)) {
        state.counters["navmesh_level_polygons"] = mesh.PolygonCount();
    }
}
BENCHMARK(navmesh_build_ms)->Unit(benchmark::kMillisecond);

// A building placed on the built level, then taken away again: each step brings the mesh up to
// date by rebuilding only the tiles the footprint reaches.
void navmesh_update_ms(benchmark::State& state) {
    NavMesh mesh;
    std::string error;
    if (!BuildLevel(mesh, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const NavObstacle placed{{6, 2, -20}, {3, 2, 2.5f}, 15};
    std::vector<NavObstacle> with = Buildings;
    with.push_back(placed);
    const std::vector<NavObstacle> changed{placed};
    bool present = false;
    for (auto _ : state) {
        present = !present;
        if (!mesh.Update(present ? with : Buildings, changed, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
}
BENCHMARK(navmesh_update_ms)->Unit(benchmark::kMillisecond);

void path_query_us(benchmark::State& state) {
    NavMesh mesh;
    std::string error;
    if (!BuildLevel(mesh, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<Vector3> corners;
    if (!mesh.FindPath(FarCorner, OppositeCorner, corners)) {
        state.SkipWithError("no path across the level");
        return;
    }
    const double cornerCount = static_cast<double>(corners.size());
    for (auto _ : state) {
        const bool found = mesh.FindPath(FarCorner, OppositeCorner, corners);
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(corners.data());
    }
    state.counters["path_query_corners"] = cornerCount;
}
BENCHMARK(path_query_us)->Unit(benchmark::kMicrosecond);

// One frame of walking the path across the level, restarting the walk at its end.
void path_follow_advance_ns(benchmark::State& state) {
    NavMesh mesh;
    std::string error;
    std::vector<Vector3> corners;
    if (!BuildLevel(mesh, error) || !mesh.FindPath(FarCorner, OppositeCorner, corners)) {
        state.SkipWithError("no path across the level");
        return;
    }
    engine::PathFollower follower;
    follower.SetMaxSpeed(3.0f);
    follower.SetAngularSpeed(360.0f);
    follower.SetPath(corners);
    Vector3 position = corners.front();
    long long advances = 0;
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = bench::AllocationCount();
        const engine::PathFollower::Step step = follower.Advance(position, 1.0f / 60.0f);
        allocations += bench::AllocationCount() - before;
        ++advances;
        position = step.position;
        benchmark::DoNotOptimize(position);
        if (follower.ReachedEnd()) {
            state.PauseTiming();
            follower.SetPath(corners);
            position = corners.front();
            state.ResumeTiming();
        }
    }
    state.counters["path_follow_allocs_per_advance"] =
        advances > 0 ? static_cast<double>(allocations) / static_cast<double>(advances) : 0.0;
}
BENCHMARK(path_follow_advance_ns);

}  // namespace
