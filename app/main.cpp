// The sandforge command: opens the game, or runs it headless for tests and tools.
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "engine/app/Application.h"
#include "engine/services/Log.h"

namespace {
// A set SANDFORGE_CONTENT wins outright, with no check that the folder exists. Otherwise the
// search climbs from the binary's folder and takes the first content/ that holds build.json: for
// /opt/game/bin/app it tries /opt/game/bin/content, then /opt/game/content. The filesystem root
// itself is not tried.
std::filesystem::path DefaultContentDir(const char* argv0) {
    if (const char* env = std::getenv("SANDFORGE_CONTENT")) return env;
    // An installed layout keeps content/ beside the binary's folder; a build tree uses the source.
    std::error_code ec;
    // canonical resolves symlinks, so a linked command is searched from its real folder. The
    // error_code form reports failure instead of throwing, for example when argv[0] is a bare name
    // found through PATH, and the source tree is then used.
    const auto exe = std::filesystem::canonical(argv0, ec);
    if (!ec) {
        for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
            if (std::filesystem::exists(dir / "content" / "build.json")) return dir / "content";
        }
    }
    return std::filesystem::path(SANDFORGE_SOURCE_DIR) / "content";
}

// "nan" and "inf" read as numbers, and a run told to last for either would never end.
const CLI::Validator kFinite(
    [](std::string& text) -> std::string {
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        // A CLI11 validator returns an empty string to accept and a message to reject. The three
        // tests refuse text with no number, trailing characters as in "5s", and non-finite values,
        // including an overflow such as 1e999.
        if (end == text.c_str() || *end != '\0' || !std::isfinite(value)) return "expected a finite number, got " + text;
        return {};
    },
    "FINITE");

// An empty folder name would quietly mean the real per-user folder.
// "WxH" in pixels, each side 64 to 4096.
bool ParseSize(const std::string& text, int& width, int& height) {
    int w = 0;
    int h = 0;
    char x = 0;
    char rest = 0;
    // The fourth conversion catches trailing text: "1080x1920" fills three fields, "1080x1920p"
    // fills four and "1080x" two, so only exactly three passes. The outputs stay untouched on
    // failure.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X')) return false;
    if (w < 64 || w > 4096 || h < 64 || h > 4096) return false;
    width = w;
    height = h;
    return true;
}

// Only checks the text and drops the parsed sides; main parses it again once the whole command
// line is accepted.
const CLI::Validator kSize(
    [](std::string& text) -> std::string {
        int w = 0;
        int h = 0;
        return ParseSize(text, w, h) ? std::string() : "expected WIDTHxHEIGHT (64 to 4096 pixels each), got " + text;
    },
    "WxH");

const CLI::Validator kNotEmpty(
    [](std::string& text) -> std::string { return text.empty() ? "expected a folder, got an empty name" : std::string(); },
    "NOT EMPTY");
const CLI::Validator kFileName(
    [](std::string& text) -> std::string { return text.empty() ? "expected a file, got an empty name" : std::string(); },
    "FILE");
}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Sandforge: an idle base-building game in the desert.\n"
                 "Without options it opens the game window."};
    engine::RunOptions options;
    // Set before parsing so that --content can replace it. The ExistingDirectory check applies to
    // a folder given on the command line, not to this default.
    options.contentDir = DefaultContentDir(argv[0]);
    // These locals are copied into options only when their flag was given, so an absent flag
    // leaves the RunOptions default in place.
    long long frames = 0;
    double seconds = 0;
    unsigned long long seed = 0;
    cli.add_flag("--headless", options.headless, "Run without a window, in fixed 1/60 s frames");
    auto* framesOpt = cli.add_option("--frames", frames, "Stop after N frames")->check(CLI::PositiveNumber);
    // Both checks are needed: kFinite lets 0 and -3 through, and PositiveNumber refuses them.
    auto* secondsOpt = cli.add_option("--seconds", seconds, "Stop after S seconds of game time")->check(kFinite)->check(CLI::PositiveNumber);
    cli.add_option("--save-dir", options.saveDir, "Folder of the save, preferences and analytics files")->check(kNotEmpty);
    cli.add_option("--content", options.contentDir, "Content folder (holds build.json)")->check(CLI::ExistingDirectory);
    auto* seedOpt = cli.add_option("--seed", seed, "Seed of the random generator");
    cli.add_option("--script", options.script, "Timed input events (JSON)")->check(CLI::ExistingFile);
    cli.add_option("--screenshot", options.screenshot, "Write a PNG of the last frame");
    std::string screenshotSize;
    auto* sizeOpt = cli.add_option("--screenshot-size", screenshotSize, "Its size, WIDTHxHEIGHT (default 1080x1920)")->check(kSize);
    cli.add_option("--report", options.report, "Write the state as JSON at exit");
    cli.add_flag("--autoplay", options.autoplay, "Let the built-in player play");
    cli.add_flag("--validate", options.validate, "Check every content file and exit");
    std::string exportFile;
    std::string importFile;
    // kFileName guarantees that a given option leaves a non-empty string, so emptiness later tells
    // whether export or import was asked for. excludes keeps the two from being given together.
    auto* exportOpt = cli.add_option("--export-save", exportFile, "Write the save to FILE and exit")->check(kFileName);
    cli.add_option("--import-save", importFile, "Replace the save with an exported FILE and exit")
        ->check(kFileName)
        ->excludes(exportOpt);
    cli.add_option("--log-level", options.logLevel, "info, warning, error or off")->capture_default_str();
#ifdef __EMSCRIPTEN__
    // The page passes its address's flags: ?debug-panel shows the panel a player never sees.
    options.debugPanel = false;
    cli.add_flag("--debug-panel", options.debugPanel, "Show the debug options panel");
#endif
    // This macro returns from main on a parse error and also after --help, so nothing below runs
    // in those cases.
    CLI11_PARSE(cli, argc, argv);
    if (*framesOpt) options.frames = frames;
    if (*secondsOpt) options.seconds = seconds;
    if (*seedOpt) options.seed = seed;
    // Cannot fail here, because kSize already accepted the same text.
    if (*sizeOpt) ParseSize(screenshotSize, options.screenshotWidth, options.screenshotHeight);

    // Handled before --validate and before an Application is constructed, so a save transfer ends
    // the program whatever other modes were asked for. A level name that ParseLogLevel does not
    // recognise leaves the minimum level as it was.
    if (!exportFile.empty() || !importFile.empty()) {
        if (auto level = engine::ParseLogLevel(options.logLevel)) engine::Log::SetMinimumLevel(*level);
        return exportFile.empty() ? engine::Application::ImportSave(options.saveDir, importFile)
                                  : engine::Application::ExportSave(options.saveDir, exportFile);
    }
    if (options.validate) {
        const bool ok = engine::Application::ValidateContent(options.contentDir);
        std::cout << (ok ? "content is valid\n" : "content has errors\n");
        // The exit code carries the result, so a script can test it without reading the text.
        return ok ? 0 : 1;
    }
#ifdef __EMSCRIPTEN__
    // The page runs the loop after main returns, so the application outlives this frame.
    auto* app = new engine::Application(std::move(options));
    return app->Run();
#else
    // options is moved from here and must not be read afterwards.
    engine::Application app(std::move(options));
    return app.Run();
#endif
}
