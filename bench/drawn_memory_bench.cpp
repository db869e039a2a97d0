// Peak resident memory of the shipped game drawing every frame offscreen at 1080x1920 while
// the built-in player plays ten minutes of game time from an empty save (frames are simulated
// at 1/60 s as fast as they go). Its own program, so the peak is this run's alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Engine.h"
#include "engine/app/Application.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

namespace {

// VmHWM of /proc/self/status, in MB; 0 where there is none.
double PeakResidentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
        }
    }
    return 0.0;
}

void drawn_autoplay_10min(benchmark::State& state) {
    const std::filesystem::path source(SANDFORGE_SOURCE_DIR);
    for (auto _ : state) {
        char pattern[] = "/tmp/sandforge-rss-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr) {
            state.SkipWithError("cannot make a save folder");
            return;
        }
        std::string error;
        auto renderer = engine::Renderer::CreateOffscreen(1080, 1920, &error);
        if (renderer == nullptr) {
            state.SkipWithError(error.c_str());
            return;
        }
        renderer->SetContentRoot(source / "content");
        engine::RunOptions options;
        options.headless = true;
        options.autoplay = true;
        options.seconds = 600.0;
        options.seed = 7;
        options.contentDir = source / "content";
        options.saveDir = made;
        options.logLevel = "off";
        options.headlessDraw = [&](engine::Engine& engine) {
            engine::RenderSystem::Draw(engine, *renderer);
            renderer->EndFrame();
        };
        engine::Application app(std::move(options));
        const int code = app.Run();
        std::filesystem::remove_all(made);
        if (code != 0) {
            state.SkipWithError("the autoplay run failed");
            return;
        }
    }
    state.counters["drawn_peak_rss_mb"] = PeakResidentMb();
}
// Minutes long: once, whatever repetitions the other figures get.
BENCHMARK(drawn_autoplay_10min)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);

}  // namespace
