/*
 * Measures drawing a 300-primitive scene, both as whole frames and as the world pass alone.
 * MakeBase and MakePile each produce a list of items from a fixed random seed, so a scene repeats
 * from run to run. RenderFrames draws such a list with 40 text labels into an offscreen renderer
 * and reports the frame statistics as counters. The world pass benchmark feeds the base list to a
 * WorldPass directly, with the same camera and light, so its time can be set against the full
 * frame. Scenes are built before the timed loops.
 */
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

// A portrait frame. TiltedCamera takes its aspect ratio from these, and the label grid in
// RenderFrames is laid out to fit within them.
constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

// One draw call's input. The mesh is borrowed: the pointer is the address of what Mesh::Primitive
// returns by reference, and the item never frees it.
struct Item {
    const Mesh* mesh;
    Matrix4 model;
    Color color;
};

// glm multiplies each new transform on the right, so a vertex is scaled first, then turned, then
// moved. Scaling therefore follows the object's own axes, and yaw turns a part about its own
// centre without moving that centre.
Matrix4 Place(const Vector3& position, const Vector3& scale, float yawDegrees = 0.0f) {
    Matrix4 model = glm::translate(Matrix4(1.0f), position);
    model = glm::rotate(model, glm::radians(yawDegrees), engine::Axis::Up);
    return glm::scale(model, scale);
}

const Mesh& Primitive(PrimitiveType type) { return Mesh::Primitive(type); }

// A base as the game shows it: a sand ground and a 6 x 6 grid of lots, each a building of
// eight primitives (walls, roof, chimney, tank with a dome, door and windows, a worker), then a
// few rocks: 300 primitives, 0.2 to 3 world units across.
std::vector<Item> MakeBase() {
    // The distributions share this one generator, so the layout depends on the order of the draws:
    // adding or removing one changes every value after it, and makes figures incomparable with
    // earlier runs.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> jitter(-0.3f, 0.3f);
    std::uniform_real_distribution<float> height(0.8f, 1.8f);
    std::uniform_real_distribution<float> turn(0.0f, 30.0f);
    std::vector<Item> prims;
    prims.push_back({&Primitive(PrimitiveType::Plane), Place({0, 0, 0}, {60, 1, 60}), Color::FromBytes(226, 190, 138)});
    for (int row = 0; row < 6; ++row) {
        for (int col = 0; col < 6; ++col) {
            // Centres the grid on the origin: columns 0 to 5 give -9 to 9 in steps of 3.6, each
            // shifted by up to 0.3.
            const float x = (static_cast<float>(col) - 2.5f) * 3.6f + jitter(random);
            const float z = (static_cast<float>(row) - 2.5f) * 3.6f + jitter(random);
            const float h = height(random);
            const float yaw = turn(random);
            // Heights are centre positions. The walls are centred at h / 2 to stand on the ground,
            // and the roof, 0.9 high, at h + 0.45 so that its base meets the top of the walls.
            prims.push_back({&Primitive(PrimitiveType::Box), Place({x, h * 0.5f, z}, {2.0f, h, 1.8f}, yaw),
                             Color::FromBytes(196, 120, 78)});
            prims.push_back({&Primitive(PrimitiveType::Cone), Place({x, h + 0.45f, z}, {2.6f, 0.9f, 2.4f}, yaw),
                             Color::FromBytes(150, 72, 52)});
            prims.push_back({&Primitive(PrimitiveType::Cylinder), Place({x + 0.5f, h + 0.6f, z + 0.3f}, {0.25f, 0.7f, 0.25f}),
                             Color::FromBytes(110, 100, 96)});
            prims.push_back({&Primitive(PrimitiveType::Cylinder), Place({x + 1.3f, 0.5f, z - 1.0f}, {0.7f, 1.0f, 0.7f}),
                             Color::FromBytes(120, 140, 160)});
            prims.push_back({&Primitive(PrimitiveType::Sphere), Place({x + 1.3f, 1.0f, z - 1.0f}, {0.7f, 0.5f, 0.7f}),
                             Color::FromBytes(140, 160, 180)});
            prims.push_back({&Primitive(PrimitiveType::Quad), Place({x, 0.35f, z - 0.91f}, {0.5f, 0.7f, 1.0f}, yaw),
                             Color::FromBytes(80, 50, 36)});
            prims.push_back({&Primitive(PrimitiveType::Quad), Place({x + 0.6f, h * 0.6f, z - 0.91f}, {0.35f, 0.3f, 1.0f}, yaw),
                             Color::FromBytes(250, 220, 140)});
            prims.push_back({&Primitive(PrimitiveType::Box), Place({x - 1.2f, 0.3f, z - 1.3f}, {0.3f, 0.6f, 0.3f}, yaw),
                             Color::FromBytes(70, 90, 160)});
        }
    }
    // The ground and 36 lots of eight make 289 items, so this adds 11 rocks, scattered within 9
    // units of the centre on both axes.
    while (prims.size() < 300) {
        const float x = jitter(random) * 30.0f;
        const float z = jitter(random) * 30.0f;
        prims.push_back({&Primitive(PrimitiveType::Sphere), Place({x, 0.0f, z}, {0.8f, 0.5f, 0.6f}),
                         Color::FromBytes(180, 150, 110)});
    }
    return prims;
}

// The same count of primitives piled up at random, 0.3 to 3 units in every direction over the
// same area: far more overdraw than a base, the renderer's worst case.
std::vector<Item> MakePile() {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-12.0f, 12.0f);
    std::uniform_real_distribution<float> size(0.3f, 3.0f);
    std::uniform_real_distribution<float> angle(0.0f, 90.0f);
    std::uniform_real_distribution<float> shade(0.3f, 1.0f);
    constexpr std::array<PrimitiveType, 5> kTypes{PrimitiveType::Box, PrimitiveType::Cylinder, PrimitiveType::Cone,
                                                  PrimitiveType::Sphere, PrimitiveType::Quad};
    std::vector<Item> prims;
    prims.push_back({&Primitive(PrimitiveType::Plane), Place({0, 0, 0}, {60, 1, 60}), Color::FromBytes(226, 190, 138)});
    // Starts at 1 because the ground plane is already item 0, giving 300 in total. Cycling the
    // type by i % 5 makes an even mix: 59 boxes and 60 of each other type.
    for (std::size_t i = 1; i < 300; ++i) {
        const Vector3 scale{size(random), size(random), size(random)};
        prims.push_back({&Primitive(kTypes[i % kTypes.size()]),
                         Place({spread(random), scale.y * 0.5f, spread(random)}, scale, angle(random)),
                         Color(shade(random), shade(random) * 0.8f, shade(random) * 0.6f)});
    }
    return prims;
}

struct Camera {
    Matrix4 view;
    Matrix4 projection;
};

Camera TiltedCamera() {
    // Pitched by 35 degrees and turned by 45, looking at the origin from 50 units back. With an
    // orthographic projection that distance doesn't change the size of anything; it only has to
    // keep the scene between the near and far planes.
    const engine::Quaternion rotation = engine::EulerDegrees({35.0f, 45.0f, 0.0f});
    const Vector3 forward = rotation * engine::Axis::Forward;
    const float halfHeight = 12.0f;
    // The cast matters, since 1080 / 1920 in integers is 0. The result is 0.5625, so the view is
    // 13.5 units wide and 24 high. Seen at 45 degrees, the outermost side lots lie about 12.7
    // units off the middle, beyond the 6.75 half width, which gives culling something to do.
    const float aspect = static_cast<float>(kWidth) / kHeight;
    return {glm::lookAtLH(-forward * 50.0f, Vector3(0.0f), rotation * engine::Axis::Up),
            glm::orthoLH(-halfHeight * aspect, halfHeight * aspect, -halfHeight, halfHeight, 0.1f, 200.0f)};
}

// `figure` prefixes the frame's statistics, reported as counters.
void RenderFrames(benchmark::State& state, const std::vector<Item>& prims, const std::string& figure) {
    std::string error;
    auto renderer = engine::Renderer::CreateOffscreen(kWidth, kHeight, &error);
    // Without a renderer there is nothing to time, so the benchmark is reported as skipped with
    // the reason.
    if (renderer == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    renderer->SetContentRoot(std::filesystem::path(SANDFORGE_SOURCE_DIR) / "content");
    const Camera camera = TiltedCamera();
    std::vector<std::string> labels;
    for (int i = 0; i < 40; ++i) {
        labels.push_back(fmt::format("Building {} Lv.{}", i, i % 7 + 1));
    }
    engine::TextStyle style;
    style.size = 30;
    style.shadowColor = Color(0.0f, 0.0f, 0.0f, 0.4f);

    // One complete frame, shared by the untimed first call and the timed loop. Camera and light
    // are set anew each time, and the world is flushed before the first label so that the text
    // comes after it.
    const auto frame = [&] {
        renderer->BeginFrame(Color::FromBytes(246, 222, 178));
        renderer->SetCamera(camera.view, camera.projection);
        renderer->SetLight({-0.4f, -1.0f, 0.6f}, 0.45f);
        for (const Item& p : prims) {
            renderer->SubmitMesh(*p.mesh, p.model, p.color);
        }
        renderer->FlushWorld();
        for (int i = 0; i < 40; ++i) {
            // Four columns and ten rows: the last label starts at x = 790, y = 1630 and ends at
            // 1030, 1670, inside the 1080 x 1920 frame. The row relies on i / 4 being an integer
            // division.
            const float x = static_cast<float>(40 + (i % 4) * 250);
            const float y = static_cast<float>(100 + (i / 4) * 170);
            // Labels in a few colours, as names, costs and levels are.
            style.color = i % 3 == 0 ? Color::White() : i % 3 == 1 ? Color::FromBytes(255, 220, 120) : Color::FromBytes(90, 60, 40);
            renderer->DrawText(style, labels[static_cast<std::size_t>(i)], {x, y, 240.0f, 40.0f},
                               engine::Alignment::MiddleCenter);
        }
        renderer->EndFrame();
    };
    frame();  // fills the text cache
    for (auto _ : state) {
        frame();
    }
    // Read after the loop, when the labels have been drawn before. The values are used as one
    // frame's figures, so they aren't divided by the iteration count.
    const engine::RenderStats& stats = renderer->Stats();
    state.counters[figure + "_triangles"] = stats.triangles;
    state.counters[figure + "_draw_calls"] = stats.drawCalls;
    state.counters[figure + "_text_renders_per_frame"] = stats.textRenders;
}

void render_300_prims_40_labels_ms(benchmark::State& state) { RenderFrames(state, MakeBase(), "render_300_prims"); }
BENCHMARK(render_300_prims_40_labels_ms)->Unit(benchmark::kMillisecond);

void render_300_piled_prims_40_labels_ms(benchmark::State& state) { RenderFrames(state, MakePile(), "render_300_piled_prims"); }
BENCHMARK(render_300_piled_prims_40_labels_ms)->Unit(benchmark::kMillisecond);

// The CPU half alone: transform, cull, shade and sort, without rasterising.
void world_pass_300_prims_us(benchmark::State& state) {
    const std::vector<Item> prims = MakeBase();
    const Camera camera = TiltedCamera();
    engine::WorldPass pass;
    // Viewport, camera and light stay the same throughout, so they are set once outside the
    // timing; only submitting and building repeat.
    pass.SetViewport({static_cast<float>(kWidth), static_cast<float>(kHeight)});
    pass.SetCamera(camera.view, camera.projection);
    pass.SetLight({-0.4f, -1.0f, 0.6f}, 0.45f);
    for (auto _ : state) {
        for (const Item& p : prims) {
            pass.SubmitMesh(*p.mesh, p.model, p.color);
        }
        pass.Build();
        benchmark::DoNotOptimize(pass.Vertices().data());
    }
}
BENCHMARK(world_pass_300_prims_us)->Unit(benchmark::kMicrosecond);

}  // namespace
