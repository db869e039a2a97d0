// Drawn frames of the shipped game: a headless run of level 1 (tutorial finished) played by a
// script that buys the first buildings (construction dust) and opens and closes building
// panels, with every frame drawn offscreen at 1080x1920 as a phone would show it. Each drawn
// frame is timed and its heap allocations counted.
//
// With SANDFORGE_DRAWN_FRAMES_DUMP=DIR set, every 20th frame is also written there as a BMP
// (not timed), so the frames of two builds can be compared pixel for pixel
// (bench/compare_frames.py).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/app/Application.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "support/AllocationCount.h"

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr double kBudgetMs = 1000.0 / 60.0;
constexpr double kSeconds = 60.0;

// A fresh save folder whose store says the tutorial is over, so every site shows at once.
std::filesystem::path PreparedSaveDir() {
    char pattern[] = "/tmp/sandforge-drawn-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) return {};
    const std::filesystem::path dir(made);
    std::ofstream(dir / "save.json") << R"({"IsInTutorial":false,"HasOpenedTent":true,"HasOpenedSpice":true})";
    return dir;
}

void Dump(engine::Renderer& renderer, const std::filesystem::path& file) {
    if (SDL_Surface* pixels = renderer.ReadPixels()) {
        SDL_SaveBMP(pixels, file.c_str());
        SDL_FreeSurface(pixels);
    }
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

void drawn_frames_level1(benchmark::State& state) {
    const std::filesystem::path source(SANDFORGE_SOURCE_DIR);
    std::vector<double> frameMs;
    std::vector<double> frameAllocs;
    const char* dumpDir = std::getenv("SANDFORGE_DRAWN_FRAMES_DUMP");
    for (auto _ : state) {
        const std::filesystem::path saveDir = PreparedSaveDir();
        if (saveDir.empty()) {
            state.SkipWithError("cannot make a save folder");
            return;
        }
        std::string error;
        auto renderer = engine::Renderer::CreateOffscreen(kWidth, kHeight, &error);
        if (renderer == nullptr) {
            state.SkipWithError(error.c_str());
            return;
        }
        renderer->SetContentRoot(source / "content");
        engine::RunOptions options;
        options.headless = true;
        options.seconds = kSeconds;
        options.seed = 7;
        options.contentDir = source / "content";
        options.saveDir = saveDir;
        options.script = source / "bench/scripts/level1_popups.json";
        options.logLevel = "off";
        options.headlessDraw = [&](engine::Engine& engine) {
            const long long allocsBefore = bench::AllocationCount();
            const auto start = std::chrono::steady_clock::now();
            engine::RenderSystem::Draw(engine, *renderer);
            renderer->EndFrame();
            const auto end = std::chrono::steady_clock::now();
            frameMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
            frameAllocs.push_back(static_cast<double>(bench::AllocationCount() - allocsBefore));
            if (dumpDir != nullptr && frameMs.size() % 20 == 0) {
                Dump(*renderer, std::filesystem::path(dumpDir) / fmt::format("frame{:05}.bmp", frameMs.size()));
            }
        };
        engine::Application app(std::move(options));
        const int code = app.Run();
        std::filesystem::remove_all(saveDir);
        if (code != 0) {
            state.SkipWithError("the scripted run failed");
            return;
        }
    }
    const auto over = std::count_if(frameMs.begin(), frameMs.end(), [](double ms) { return ms > kBudgetMs; });
    state.counters["drawn_frame_over_budget_pct"] =
        frameMs.empty() ? 0.0 : 100.0 * static_cast<double>(over) / static_cast<double>(frameMs.size());
    state.counters["drawn_frame_p99_ms"] = Percentile(frameMs, 0.99);
    state.counters["drawn_frame_median_ms"] = Percentile(frameMs, 0.5);
    state.counters["drawn_frame_max_ms"] = Percentile(frameMs, 1.0);
    state.counters["drawn_frame_allocs"] = Percentile(frameAllocs, 0.5);
    state.counters["drawn_frames"] = static_cast<double>(frameMs.size());
}
BENCHMARK(drawn_frames_level1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
