// The real game, headless, played by the built-in player from an empty save: heap allocations
// per simulated frame once play has settled, and the longest simulated frame of 15 minutes of
// level 1. Nothing is drawn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/app/Application.h"
#include "App/AppModules/LevelSceneManager.h"
#include "support/AllocationCount.h"

namespace {

// A fresh save folder for each run, removed afterwards.
class SaveDir {
public:
    SaveDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sandforge-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~SaveDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    SaveDir(const SaveDir&) = delete;
    SaveDir& operator=(const SaveDir&) = delete;
    std::filesystem::path path;
};

engine::RunOptions Autoplay(const SaveDir& save, long long frames) {
    engine::RunOptions options;
    options.headless = true;
    options.autoplay = true;
    options.seed = 7;
    options.frames = frames;
    options.contentDir = std::filesystem::path(SANDFORGE_SOURCE_DIR) / "content";
    options.saveDir = save.path;
    options.logLevel = "off";
    return options;
}

constexpr long long FramesPerMinute = 60 * 60;
// Play settles once the first buildings run and workers walk their rounds.
constexpr long long WarmUpFrames = 2 * FramesPerMinute;
constexpr long long SteadyFrames = 600;

// Heap allocations per frame over 600 frames after two minutes of play. The built-in player's
// own work (finding what to tap, before each frame) is not the game's and is left out; its
// allocations are counted apart.
void sim_frame_allocs(benchmark::State& state) {
    double perFrame = 0.0;
    long long worst = 0;
    long long framesWith = 0;
    long long player = 0;  // the player's allocations over the measured frames
    for (auto _ : state) {
        SaveDir save;
        engine::RunOptions options = Autoplay(save, WarmUpFrames + SteadyFrames);
        long long frame = 0;
        long long last = 0;  // the game's allocations at the end of the last frame
        long long total = 0;
        long long inPlayer = 0;
        options.afterFrame = [&] {
            if (frame == 0) {
                // The player presses through the frame's input injection: count it apart.
                engine::Engine& engine = engine::Engine::Current();
                engine.onInjectInput = [inject = std::move(engine.onInjectInput), &inPlayer](double time) {
                    const long long before = bench::AllocationCount();
                    inject(time);
                    inPlayer += bench::AllocationCount() - before;
                };
            }
            const long long now = bench::AllocationCount() - inPlayer;
            if (++frame > WarmUpFrames) {
                total += now - last;
                worst = std::max(worst, now - last);
                framesWith += now > last ? 1 : 0;
            }
            if (frame == WarmUpFrames) player = -inPlayer;
            last = now;
        };
        engine::Application app(std::move(options));
        if (app.Run() != 0) {
            state.SkipWithError("the autoplay run failed");
            return;
        }
        perFrame = static_cast<double>(total) / static_cast<double>(SteadyFrames);
        player += inPlayer;
    }
    state.counters["sim_frame_allocs"] = perFrame;
    if (std::getenv("SANDFORGE_BENCH_VERBOSE")) {
        std::fprintf(stderr, "worst frame: %lld allocations; %lld frames allocate; the player: %lld\n", worst, framesWith, player);
    }
}
BENCHMARK(sim_frame_allocs)->Iterations(1)->Unit(benchmark::kMillisecond);

// The longest frame of 15 minutes of play from an empty save (level 1). Frame k lasts from the
// end of frame k - 1 to its own end; the first frame, which follows the boot, is left out. The
// frames of a level load (behind the loading screen: the scene, its navigation mesh) count
// apart.
void longest_sim_frame(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    double longestMs = 0.0;
    double longestLoadMs = 0.0;
    for (auto _ : state) {
        SaveDir save;
        engine::RunOptions options = Autoplay(save, 15 * FramesPerMinute);
        long long frame = 0;
        bool wasLoading = true;  // the boot loads the first level
        Clock::time_point last;
        struct Slow {
            double ms;
            long long frame;
            bool load;
        };
        std::vector<Slow> slowest;
        options.afterFrame = [&] {
            const Clock::time_point now = Clock::now();
            const bool loadingNow = Velt::App::Managers::LevelSceneManager::LevelLoadInProgress();
            const bool load = wasLoading || loadingNow;
            wasLoading = loadingNow;
            if (++frame > 1) {
                const double ms = std::chrono::duration<double, std::milli>(now - last).count();
                double& longest = load ? longestLoadMs : longestMs;
                longest = std::max(longest, ms);
                if (ms > 4.0) slowest.push_back({ms, frame, load});
            }
            last = Clock::now();
        };
        engine::Application app(std::move(options));
        if (app.Run() != 0) {
            state.SkipWithError("the autoplay run failed");
            return;
        }
        if (std::getenv("SANDFORGE_BENCH_VERBOSE")) {
            for (const Slow& s : slowest) std::fprintf(stderr, "frame %lld: %.2f ms%s\n", s.frame, s.ms, s.load ? " (load)" : "");
        }
    }
    state.counters["longest_sim_frame_ms"] = longestMs;
    state.counters["longest_level_load_frame_ms"] = longestLoadMs;
}
BENCHMARK(longest_sim_frame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
