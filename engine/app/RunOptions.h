#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace engine {

class Engine;

// What one run of the program does; filled from the command line.
struct RunOptions {
    bool headless = false;             // no window; fixed 1/60 s frames
    std::optional<long long> frames;   // stop after this many frames
    std::optional<double> seconds;     // stop once this much game time has passed
    std::filesystem::path contentDir;  // content root (build.json lives here)
    std::filesystem::path saveDir;     // empty: the per-user data folder
    std::optional<unsigned long long> seed;
    std::filesystem::path script;      // timed input events
    std::filesystem::path screenshot;  // PNG of the last frame
    int screenshotWidth = 1080;        // its size in pixels (the reference resolution unless asked)
    int screenshotHeight = 1920;
    std::filesystem::path report;      // JSON state at exit
    std::string logLevel = "info";
    bool autoplay = false;
    bool validate = false;
    bool debugPanel = true;            // the debug options panel over the window
    int windowWidth = 540;
    int windowHeight = 960;
    // Called after each frame of the run, before the run checks its limits (benchmarks read
    // their per-frame figures here); not set from the command line.
    std::function<void()> afterFrame;
    // Headless runs only: called in every frame's draw phase, for programs that draw each
    // frame themselves (the drawn-frame benchmarks). Not settable from the command line.
    std::function<void(Engine&)> headlessDraw;
};

}  // namespace engine
