#include "engine/app/Application.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>

#include <nlohmann/json.hpp>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include "engine/Engine.h"
#include "engine/app/Report.h"
#include "engine/app/ScreenInput.h"
#include "engine/app/ScriptPlayer.h"
#include "engine/app/WindowHost.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/input/Input.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/ContentBuilder.h"
#include "engine/content/ContentJson.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/services/Log.h"
#include "engine/services/Random.h"
#include "engine/services/SaveStore.h"
#include "engine/services/WebStorage.h"
#include "engine/time/GameClock.h"

namespace engine {

namespace {
Application* g_app = nullptr;
volatile std::sig_atomic_t g_signalled = 0;

void OnSignal(int) { g_signalled = 1; }

std::vector<Application::ReportProvider>& Providers() {
    static std::vector<Application::ReportProvider> providers;
    return providers;
}

BuiltInPlayerFactory& PlayerFactory() {
    static BuiltInPlayerFactory factory;
    return factory;
}

// The script presses with the first finger; the built-in player with one of its own, so a
// press of one never ends a press of the other.
constexpr int kScriptFinger = 0;
constexpr int kPlayerFinger = 1;

constexpr float kHeadlessFrame = 1.0f / 60.0f;

std::filesystem::path DefaultSaveDir() {
    char* path = SDL_GetPrefPath("Sandforge", "Sandforge");
    std::filesystem::path dir = path ? std::filesystem::path(path) : std::filesystem::temp_directory_path() / "sandforge";
    SDL_free(path);
    return dir;
}

#ifdef __EMSCRIPTEN__
// The page's upload leaves the file here and reloads; it is imported before the store opens,
// so nothing the game still held in memory before the reload can be saved over it.
constexpr const char* kPendingImport = "import-pending.json";

void ImportPendingSave(const std::filesystem::path& saveDir) {
    const std::filesystem::path pending = saveDir / kPendingImport;
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(pending, ec))) return;
    std::string message;
    {
        SaveStore store(saveDir, SaveStore::DefaultSchema());
        std::string error;
        if (store.ImportFrom(pending, error)) {
            message = "The uploaded save is loaded.";
            Log::Info("{}", message);
        } else {
            message = fmt::format("The uploaded file is not a Sandforge save ({}). Your progress is kept.", error);
            Log::Error("{}", message);
        }
    }
    std::filesystem::remove(pending, ec);
    WebStorage::Flush();
    EM_ASM({ if (Module.sandforgeNotice) Module.sandforgeNotice(UTF8ToString($0)); }, message.c_str());
}
#endif

}  // namespace

bool LoadBuildSettings(const std::filesystem::path& contentDir, std::vector<std::string>& scenes, std::string& error) {
    const auto file = contentDir / "build.json";
    AssetDatabase reader;
    reader.SetRoot(contentDir);
    std::string text;
    if (!reader.ReadText("build.json", text, error)) {
        error = file.string() + ": cannot open the build settings (" + error + ")";
        return false;
    }
    nlohmann::json j;
    if (!ParseContentJson(text, file.string(), j, error)) return false;
    if (!j.is_object()) {
        error = file.string() + ": /: expected an object with \"scenes\"";
        return false;
    }
    const auto it = j.find("scenes");
    if (it == j.end() || !it->is_array()) {
        error = file.string() + ": /scenes: expected an array of scene paths";
        return false;
    }
    scenes.clear();
    for (size_t i = 0; i < it->size(); ++i) {
        if (!(*it)[i].is_string()) {
            error = fmt::format("{}: /scenes/{}: expected a scene path", file.string(), i);
            return false;
        }
        scenes.push_back((*it)[i].get<std::string>());
    }
    if (auto layers = j.find("layers"); layers != j.end() && layers->is_object()) {
        for (auto l = layers->begin(); l != layers->end(); ++l) {
            const int index = std::atoi(l.key().c_str());
            if (!l->is_string() || !Layers::Define(index, l->get<std::string>())) {
                error = fmt::format("{}: /layers/{}: expected a layer name for an index 0..31", file.string(), l.key());
                return false;
            }
        }
    }
    return true;
}

Application::Application(RunOptions options) : _options(std::move(options)) { g_app = this; }

Application::~Application() {
    _window.reset();
    _player.reset();
    _playerInput.reset();
    _scriptInput.reset();
    _script.reset();
    _engine.reset();
    if (g_app == this) g_app = nullptr;
}

Application* Application::Current() { return g_app; }

void Application::Quit() {
    if (g_app) g_app->_quitRequested = true;
}

bool Application::IsHeadless() { return !g_app || g_app->_options.headless; }

void Application::SetScreenNeverSleep(bool neverSleep) {
    if (IsHeadless()) return;
    if (neverSleep) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

void Application::AddReportProvider(ReportProvider provider) { Providers().push_back(std::move(provider)); }

void Application::SetBuiltInPlayerFactory(BuiltInPlayerFactory factory) { PlayerFactory() = std::move(factory); }

void Application::RecordMilestone(std::string name) {
    if (!g_app || !g_app->_engine) return;
    g_app->_milestones.push_back({std::move(name), g_app->_engine->Clock().Time()});
}

void Application::NotifyPause(bool paused) {
    if (paused == _paused) return;
    _paused = paused;
    _engine->World().BroadcastPause(paused);
    // A page being hidden may never come back: what is written so far goes to the browser.
    if (paused) WebStorage::Flush();
}

void Application::NotifyFocus(bool focused) { _engine->World().BroadcastFocus(focused); }

bool Application::Boot(std::string& error) {
    if (auto level = ParseLogLevel(_options.logLevel)) {
        Log::SetMinimumLevel(*level);
    } else {
        error = "unknown log level \"" + _options.logLevel + "\" (info, warning, error, off)";
        return false;
    }
    if (!_options.script.empty()) {
        _script = std::make_unique<ScriptPlayer>();
        if (!ScriptPlayer::Load(_options.script, *_script, error)) return false;
    }
    _engine = std::make_unique<Engine>();
    _engine->Input().SetScreenSize({1080.0f, 1920.0f});
    _scriptInput = std::make_unique<ScreenInput>(*_engine, kScriptFinger);
    if (_options.seed) _engine->Random().Seed(*_options.seed);
    const std::filesystem::path saveDir = _options.saveDir.empty() ? DefaultSaveDir() : _options.saveDir;
#ifdef __EMSCRIPTEN__
    ImportPendingSave(saveDir);
#endif
    _engine->OpenSaveDirectory(saveDir);
    _engine->Assets().SetRoot(_options.contentDir);

    std::vector<std::string> scenes;
    if (!LoadBuildSettings(_options.contentDir, scenes, error)) return false;
    if (scenes.empty()) {
        error = "the build lists no scenes";
        return false;
    }
    _engine->Scenes().SetBuildList(scenes);
    Engine* engine = _engine.get();
    _engine->Scenes().SetSceneBuilder([engine, scenes](const std::string& path, Scene& scene, std::string& message) {
        const auto found = std::find(scenes.begin(), scenes.end(), path);
        const int buildIndex = found == scenes.end() ? -1 : static_cast<int>(found - scenes.begin());
        return ContentBuilder::BuildSceneFile(engine->Assets(), path, scene, message, buildIndex);
    });
    // The window (with its audio device) comes before the first scene, whose sources may
    // play as they wake.
    if (!_options.headless) {
        _window = std::make_unique<WindowHost>();
        if (!_window->Open(*_engine, _options.windowWidth, _options.windowHeight, _options.debugPanel, error)) {
            return false;
        }
    } else {
        Log::Info("Audio: headless run; sounds stay silent");
        if (_options.headlessDraw) _engine->onDraw = [this] { _options.headlessDraw(*_engine); };
    }
    if (!_engine->Scenes().LoadScene(0, &error)) return false;
    if (_options.autoplay) {
        if (!PlayerFactory()) {
            error = "--autoplay: this build has no built-in player";
            return false;
        }
        _player = PlayerFactory()();
        _playerInput = std::make_unique<ScreenInput>(*_engine, kPlayerFinger);
    }
    _engine->onInjectInput = [this](double frameTime) { InjectInput(frameTime); };
    // The persistent scene's first screen, before its first frame replaces it.
    if (_window) _window->ShowFirstPicture(*_engine);
    return true;
}

long long Application::PresentedPictures() const { return _window ? _window->PresentedPictures() : 0; }

void Application::InjectInput(double frameTime) {
    if (_script) _script->BeforeFrame(frameTime, *_scriptInput);
    if (_player) _player->BeforeFrame(frameTime, *_playerInput, _script && _script->Pressing());
}

bool Application::LimitReached() const {
    const GameClock& clock = _engine->Clock();
    if (_options.frames && clock.FrameCount() >= *_options.frames) return true;
    if (_options.seconds) {
        if (clock.Time() + 1e-9 >= *_options.seconds) return true;
        // A run paused at time scale 0 would never reach its game time; stop it anyway.
        if (clock.UnscaledTime() >= *_options.seconds * 4 + 10) {
            Log::Warning("Game time stalled at {:.2f} s; stopping the run", clock.Time());
            return true;
        }
    }
    return false;
}

int Application::Run() {
    std::string error;
    if (!Boot(error)) {
        Log::Error("{}", error);
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // A file grown past the size limit fails its write (EFBIG), which the save reports, rather
    // than killing the game.
    std::signal(SIGXFSZ, SIG_IGN);
#ifdef __EMSCRIPTEN__
    // The page's frames drive the loop; a hidden tab gets none, so its pause comes from the
    // browser's own notification, at once.
    emscripten_set_visibilitychange_callback(this, false, [](int, const EmscriptenVisibilityChangeEvent* event, void* app) {
        static_cast<Application*>(app)->NotifyPause(event->hidden != 0);
        return EM_FALSE;
    });
    emscripten_set_main_loop_arg(
        [](void* self) {
            auto* app = static_cast<Application*>(self);
            if (app->Step()) return;
            emscripten_cancel_main_loop();
            app->_exitCode = app->Shutdown() ? app->_exitCode : 1;
        },
        this, 0, true);
    return 0;  // not reached: the page keeps running the loop
#else
    while (Step()) {
    }
    return Shutdown() ? _exitCode : 1;
#endif
}

bool Application::Step() {
    if (_quitRequested || LimitReached() || g_signalled) return false;
    if (_window) {
        WindowHost::Callbacks callbacks;
        callbacks.user = this;
        callbacks.pause = [](void* app, bool paused) { static_cast<Application*>(app)->NotifyPause(paused); };
        callbacks.focus = [](void* app, bool focused) { static_cast<Application*>(app)->NotifyFocus(focused); };
        callbacks.quit = [](void* app) { static_cast<Application*>(app)->_quitRequested = true; };
        const float seconds = _window->WaitForNextFrame(*_engine);
        _window->PumpEvents(*_engine, callbacks);
        if (_quitRequested) return false;
        _engine->Frame(seconds);
        _window->Present();
#ifdef __EMSCRIPTEN__
        // The page's time of the first game frame, for the load-time figure.
        if (_window->PresentedPictures() == 2) EM_ASM(Module.sandforgeFirstFrameMs = performance.now(););
#endif
    } else {
        _engine->Frame(kHeadlessFrame);
    }
    if (_options.afterFrame) _options.afterFrame();
    return true;
}

void Application::Fail(std::string_view reason) {
    Log::Error("{}", reason);
    if (g_app) g_app->_exitCode = 1;
}

bool Application::Shutdown() {
    // The orderly quit: every active component hears it, then the state is written out.
    _engine->World().BroadcastQuit();
    bool written = true;
    if (!_options.screenshot.empty() && !WriteScreenshot()) {
        Log::Error("Cannot write the screenshot to {}", _options.screenshot.string());
        written = false;
    }
    if (!_options.report.empty() && !WriteReport()) {
        Log::Error("Cannot write the report to {}", _options.report.string());
        written = false;
    }
    return written;
}

bool Application::WriteScreenshot() const {
    // Offscreen at the size asked for (the reference resolution by default), whatever the
    // window's size: a smaller picture is drawn at that size, as a phone of that size shows it.
    std::string error;
    const int width = _options.screenshotWidth;
    const int height = _options.screenshotHeight;
    auto renderer = Renderer::CreateOffscreen(width, height, &error);
    if (!renderer) {
        Log::Error("{}", error);
        return false;
    }
    renderer->SetContentRoot(_engine->Assets().Root());
    const Vector2 screen = _engine->Input().ScreenSize();
    _engine->Input().SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
    RenderSystem::Draw(*_engine, *renderer);
    const bool ok = renderer->SavePNG(_options.screenshot);
    renderer->EndFrame();
    _engine->Input().SetScreenSize(screen);
    return ok;
}

bool Application::ReportText(std::string& text) const {
    nlohmann::json report = Report::Build(*_engine);
    nlohmann::json timeline = nlohmann::json::array();
    for (const auto& m : _milestones) timeline.push_back({{"name", m.name}, {"time", m.time}});
    report["timeline"] = timeline;
    // The steady clock's reading (CLOCK_MONOTONIC on Linux) when the window first showed a
    // picture: a launcher reading the same clock before starting the process gets the launch time.
    if (_window && _window->FirstPictureTime()) {
        report["firstPictureClockNs"] =
            std::chrono::duration_cast<std::chrono::nanoseconds>(_window->FirstPictureTime()->time_since_epoch()).count();
    }
#ifdef __EMSCRIPTEN__
    report["storageFlushes"] = WebStorage::FlushesDone();
    report["debugPanel"] = _window != nullptr && _window->HasDebugPanel();
#endif
    for (const auto& p : Providers()) p(report);
    try {
        // Texts from content or files that slipped past the log's repair still must not end
        // the report.
        text = report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const std::exception& e) {
        Log::Error("Cannot build the report: {}", e.what());
        return false;
    }
    return true;
}

bool Application::WriteReport() const {
    std::string text;
    if (!ReportText(text)) return false;
    std::ofstream out(_options.report, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text << '\n';
    out.flush();
    return static_cast<bool>(out);
}

int Application::ExportSave(const std::filesystem::path& saveDir, const std::filesystem::path& file) {
    const std::filesystem::path dir = saveDir.empty() ? DefaultSaveDir() : saveDir;
    SaveStore store(dir, SaveStore::DefaultSchema());
    std::string error;
    if (!store.ExportTo(file, error)) {
        Log::Error("Cannot export the save to {}: {}", file.string(), error);
        return 1;
    }
    Log::Info("The save of {} is exported to {}", dir.string(), file.string());
    return 0;
}

int Application::ImportSave(const std::filesystem::path& saveDir, const std::filesystem::path& file) {
    const std::filesystem::path dir = saveDir.empty() ? DefaultSaveDir() : saveDir;
    SaveStore store(dir, SaveStore::DefaultSchema());
    std::string error;
    if (!store.ImportFrom(file, error)) {
        Log::Error("Not importing {}: {}. The current progress is kept.", file.string(), error);
        return 1;
    }
    Log::Info("{} is imported into {}", file.string(), dir.string());
    return 0;
}

bool Application::ValidateContent(const std::filesystem::path& contentDir) {
    Engine engine;
    engine.Assets().SetRoot(contentDir);
    std::vector<std::string> scenes;
    std::string error;
    if (!LoadBuildSettings(contentDir, scenes, error)) {
        Log::Error("{}", error);
        return false;
    }
    bool ok = true;
    // Index 0 is the persistent scene; a game needs at least one level scene after it.
    if (scenes.size() < 2) {
        Log::Error("{}: /scenes: expected the persistent scene and at least one level scene", (contentDir / "build.json").string());
        ok = false;
    }
    for (size_t i = 0; i < scenes.size(); ++i) {
        Scene scene(scenes[i]);
        if (!ContentBuilder::BuildSceneFile(engine.Assets(), scenes[i], scene, error, static_cast<int>(i))) {
            Log::Error("{}", error);
            ok = false;
        }
    }
    // Every other authored file: scenes outside the build (previews, the picture studio),
    // templates and data assets.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(contentDir)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        const std::string rel = std::filesystem::relative(entry.path(), contentDir).generic_string();
        if (rel == "build.json" || std::find(scenes.begin(), scenes.end(), rel) != scenes.end()) continue;
        if (rel.rfind("scenes/", 0) == 0) {
            Scene scene(rel);
            if (!ContentBuilder::BuildSceneFile(engine.Assets(), rel, scene, error)) {
                Log::Error("{}", error);
                ok = false;
            }
            continue;
        }
        if (!engine.Assets().Load(rel, &error)) {
            Log::Error("{}", error);
            ok = false;
        }
    }
    return ok;
}

}  // namespace engine

#ifdef __EMSCRIPTEN__
// The page's download: the running game's save written to `file` (SaveStore::ExportTo); null
// when done, else why not, valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sandforge_export_save(const char* file) {
    static std::string error;
    error.clear();
    if (!engine::Engine::HasCurrent() || !engine::Engine::Current().Save().ExportTo(file, error)) {
        if (error.empty()) error = "the game is not running";
        return error.c_str();
    }
    return nullptr;
}

// The page's test hook: the report of the running game as JSON text, valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sandforge_report_json() {
    static std::string text;
    text.clear();
    if (auto* app = engine::Application::Current(); app == nullptr || !app->ReportText(text)) text = "null";
    return text.c_str();
}
#endif
