#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/WorldPass.h"

namespace {

using engine::Color;
using engine::Matrix4;
using engine::Mesh;
using engine::PrimitiveType;
using engine::Vector3;

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

struct Prim {
    const Mesh* mesh;
    Matrix4 model;
    Color color;
};

// A base-building scene: a sand ground, then buildings, tanks, heaps and workers of mixed
// primitives, 0.3 to 3 world units across, spread over a 24 x 24 unit area.
std::vector<Prim> MakeScene(int count) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-12.0f, 12.0f);
    std::uniform_real_distribution<float> size(0.3f, 3.0f);
    std::uniform_real_distribution<float> angle(0.0f, 90.0f);
    std::uniform_real_distribution<float> shade(0.3f, 1.0f);
    constexpr std::array<PrimitiveType, 5> kTypes{PrimitiveType::Box, PrimitiveType::Cylinder, PrimitiveType::Cone,
                                                  PrimitiveType::Sphere, PrimitiveType::Quad};
    std::vector<Prim> prims;
    prims.push_back({&Mesh::Primitive(PrimitiveType::Plane), glm::scale(Matrix4(1.0f), Vector3(60.0f, 1.0f, 60.0f)),
                     Color::FromBytes(226, 190, 138)});
    for (int i = 1; i < count; ++i) {
        const Vector3 scale{size(random), size(random), size(random)};
        Matrix4 model = glm::translate(Matrix4(1.0f), Vector3(spread(random), scale.y * 0.5f, spread(random)));
        model = glm::rotate(model, glm::radians(angle(random)), engine::Axis::Up);
        model = glm::scale(model, scale);
        prims.push_back({&Mesh::Primitive(kTypes[static_cast<std::size_t>(i) % kTypes.size()]), model,
                         Color(shade(random), shade(random) * 0.8f, shade(random) * 0.6f)});
    }
    return prims;
}

struct Camera {
    Matrix4 view;
    Matrix4 projection;
};

Camera TiltedCamera() {
    const engine::Quaternion rotation = engine::EulerDegrees({35.0f, 45.0f, 0.0f});
    const Vector3 forward = rotation * engine::Axis::Forward;
    const float halfHeight = 12.0f;
    const float aspect = static_cast<float>(kWidth) / kHeight;
    return {glm::lookAtLH(-forward * 50.0f, Vector3(0.0f), rotation * engine::Axis::Up),
            glm::orthoLH(-halfHeight * aspect, halfHeight * aspect, -halfHeight, halfHeight, 0.1f, 200.0f)};
}

void render_300_prims_40_labels_ms(benchmark::State& state) {
    std::string error;
    auto renderer = engine::Renderer::CreateOffscreen(kWidth, kHeight, &error);
    if (renderer == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    renderer->SetContentRoot(std::filesystem::path(SANDFORGE_SOURCE_DIR) / "content");
    const std::vector<Prim> prims = MakeScene(300);
    const Camera camera = TiltedCamera();
    std::vector<std::string> labels;
    for (int i = 0; i < 40; ++i) {
        labels.push_back(fmt::format("Building {} Lv.{}", i, i % 7 + 1));
    }
    engine::TextStyle style;
    style.size = 30;
    style.color = Color::White();
    style.shadowColor = Color(0.0f, 0.0f, 0.0f, 0.4f);

    const auto frame = [&] {
        renderer->BeginFrame(Color::FromBytes(246, 222, 178));
        renderer->SetCamera(camera.view, camera.projection);
        renderer->SetLight({-0.4f, -1.0f, 0.6f}, 0.45f);
        for (const Prim& p : prims) {
            renderer->SubmitMesh(*p.mesh, p.model, p.color);
        }
        renderer->FlushWorld();
        for (int i = 0; i < 40; ++i) {
            const float x = static_cast<float>(40 + (i % 4) * 250);
            const float y = static_cast<float>(100 + (i / 4) * 170);
            renderer->DrawText(style, labels[static_cast<std::size_t>(i)], {x, y, 240.0f, 40.0f},
                               engine::Alignment::MiddleCenter);
        }
        renderer->EndFrame();
    };
    frame();  // fills the text cache
    for (auto _ : state) {
        frame();
    }
    const engine::RenderStats& stats = renderer->Stats();
    state.counters["render_300_prims_triangles"] = stats.triangles;
    state.counters["render_300_prims_draw_calls"] = stats.drawCalls;
    state.counters["render_300_prims_text_renders_per_frame"] = stats.textRenders;
}
BENCHMARK(render_300_prims_40_labels_ms)->Unit(benchmark::kMillisecond);

// The CPU half alone: transform, cull, shade and sort, without rasterising.
void world_pass_300_prims_us(benchmark::State& state) {
    const std::vector<Prim> prims = MakeScene(300);
    const Camera camera = TiltedCamera();
    engine::WorldPass pass;
    pass.SetViewport({static_cast<float>(kWidth), static_cast<float>(kHeight)});
    pass.SetCamera(camera.view, camera.projection);
    pass.SetLight({-0.4f, -1.0f, 0.6f}, 0.45f);
    for (auto _ : state) {
        for (const Prim& p : prims) {
            pass.SubmitMesh(*p.mesh, p.model, p.color);
        }
        pass.Build();
        benchmark::DoNotOptimize(pass.Vertices().data());
    }
}
BENCHMARK(world_pass_300_prims_us)->Unit(benchmark::kMicrosecond);

}  // namespace
