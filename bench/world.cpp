// Figures for the world-side engine pieces: a tap's ray cast through a screen point against a
// level's worth of colliders, and one frame of a busy particle effect.
#include <string>

#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace {

// 1000 turned boxes on a 32 x 32 grid, half of them on the tap layer, seen by the game's
// tilted camera; each iteration casts one ray through a different screen point.
void raycast_1000_boxes_us(benchmark::State& state) {
    engine::Engine engine;
    for (int i = 0; i < 1000; ++i) {
        engine::GameObject* go = engine::GameObject::Create("Box");
        go->SetLayer(i % 2 ? engine::Layers::WorldSpaceTapLayer : engine::Layers::Default);
        go->GetTransform().SetPosition({static_cast<float>(i % 32) * 3.0f - 48.0f, 0.0f,
                                        static_cast<float>(i / 32) * 3.0f - 48.0f});
        go->GetTransform().SetEulerAngles({0.0f, static_cast<float>(i * 37 % 360), 0.0f});
        go->AddComponent<engine::BoxCollider>()->SetSize({2.0f, 1.0f, 2.0f});
    }
    engine::GameObject* cam = engine::GameObject::Create("Camera");
    cam->GetTransform().SetPosition({0.0f, 20.0f, -20.0f});
    cam->GetTransform().SetEulerAngles({45.0f, 0.0f, 0.0f});
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->SetOrthographicSize(40.0f);
    const engine::LayerMask mask = engine::GetMask({"WorldSpaceTapLayer"});
    int hits = 0;
    int n = 0;
    for (auto _ : state) {
        const engine::Vector2 screen{static_cast<float>((n * 97) % 1080), static_cast<float>((n * 193) % 1920)};
        ++n;
        engine::RaycastHit hit;
        hits += engine::Physics::Raycast(camera->ScreenPointToRay(screen), engine::Physics::Infinity, mask, hit) ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
    state.SetLabel(std::to_string(hits) + " hits");
}
BENCHMARK(raycast_1000_boxes_us)->Unit(benchmark::kMicrosecond);

// One 1/60 s update of a looping effect that holds about 1000 live particles.
void particles_1000_update_us(benchmark::State& state) {
    engine::Engine engine;
    auto* ps = engine::GameObject::Create("Smoke")->AddComponent<engine::ParticleSystem>();
    ps->SetEmissionRate(500.0f);
    ps->SetStartLifetime(2.0f);
    ps->SetGravity(1.0f);
    for (int i = 0; i < 150; ++i) engine.Frame(1.0f / 60.0f);
    for (auto _ : state) engine.Frame(1.0f / 60.0f);
    state.SetLabel(std::to_string(ps->ParticleCount()) + " live particles");
}
BENCHMARK(particles_1000_update_us)->Unit(benchmark::kMicrosecond);

}  // namespace
