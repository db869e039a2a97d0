#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/app/BuiltInPlayer.h"
#include "engine/app/RunOptions.h"

namespace engine {

class Engine;
class ScreenInput;
class ScriptPlayer;
class WindowHost;

// One run of the program: boots the engine on the content, loads the persistent scene (build
// index 0), drives frames headless or in a window, delivers the platform's notifications
// (pause, focus, quit) and, at exit, writes the screenshot and the report asked for.
class Application {
public:
    explicit Application(RunOptions options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Runs to the end; returns the process exit code: 1 when the run could not start, when a
    // screenshot or report asked for could not be written, or after Fail; else 0.
    int Run();

    // Logs `reason` as an error and makes the run end with exit code 1 (it goes on until then):
    // for faults the player is shown but a test or a script must not miss, such as a refused
    // level scene.
    static void Fail(std::string_view reason);

    // The running application, or null (tests without one).
    [[nodiscard]] static Application* Current();
    // Asks for an orderly quit: the frame ends, the quit notifications run, the program exits.
    static void Quit();
    [[nodiscard]] static bool IsHeadless();
    // Keeps the screen awake while the game runs (true) or lets it sleep.
    static void SetScreenNeverSleep(bool neverSleep);

    [[nodiscard]] const RunOptions& Options() const { return _options; }
    // Pictures shown in the window so far; 0 headless. The first is drawn once the persistent
    // scene is created, before the first frame.
    [[nodiscard]] long long PresentedPictures() const;

    // Platform notifications, from the window or a script.
    void NotifyPause(bool paused);
    void NotifyFocus(bool focused);

    // Adds keys to the report (the game's level, balances, shown canvas...). Providers run in
    // the order added.
    using ReportProvider = std::function<void(nlohmann::json& report)>;
    static void AddReportProvider(ReportProvider provider);
    // A milestone of the run, reported with its game time.
    static void RecordMilestone(std::string name);
    // The built-in player that `--autoplay` runs; the last registration wins.
    static void SetBuiltInPlayerFactory(BuiltInPlayerFactory factory);

    // The report of the run so far as JSON text (what --report writes at exit); false when it
    // cannot be built.
    bool ReportText(std::string& text) const;

    // Copies the save of `saveDir` (empty: the per-user folder) to `file`, or replaces it with
    // an exported `file` after checking it as a loaded save is checked (SaveStore::ImportFrom):
    // a refused file leaves the progress as it was. Both say what happened on one line and
    // return the exit code (0 done, 1 refused or failed).
    static int ExportSave(const std::filesystem::path& saveDir, const std::filesystem::path& file);
    static int ImportSave(const std::filesystem::path& saveDir, const std::filesystem::path& file);

    // Checks every content file; prints each problem; true when all are sound.
    static bool ValidateContent(const std::filesystem::path& contentDir);

private:
    bool Boot(std::string& error);
    // One pass of the run's loop: the window's events, then Engine::Frame; false once the run
    // is to end (a quit, a limit reached, a signal).
    bool Step();
    // The frame's input injection (Engine::onInjectInput): the script's events, then the
    // built-in player's press, for the frame that reaches `frameTime`.
    void InjectInput(double frameTime);
    [[nodiscard]] bool LimitReached() const;
    // False when a screenshot or report asked for could not be written.
    bool Shutdown();
    bool WriteReport() const;
    bool WriteScreenshot() const;

    RunOptions _options;
    std::unique_ptr<Engine> _engine;
    std::unique_ptr<ScriptPlayer> _script;
    std::unique_ptr<ScreenInput> _scriptInput;
    std::unique_ptr<BuiltInPlayer> _player;
    std::unique_ptr<ScreenInput> _playerInput;
    std::unique_ptr<WindowHost> _window;
    bool _quitRequested = false;
    int _exitCode = 0;
    bool _paused = false;
    struct Milestone {
        std::string name;
        double time;
    };
    std::vector<Milestone> _milestones;
};

// Reads content/build.json: the scene list (index 0 persistent) and extra layers.
bool LoadBuildSettings(const std::filesystem::path& contentDir, std::vector<std::string>& scenes, std::string& error);

}  // namespace engine
