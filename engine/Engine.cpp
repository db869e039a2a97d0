#include "engine/Engine.h"

#include <cassert>

#include "engine/audio/AudioSystem.h"
#include "engine/content/AssetDatabase.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/nav/NavWorld.h"
#include "engine/services/Analytics.h"
#include "engine/services/DebugOptions.h"
#include "engine/services/Haptics.h"
#include "engine/services/Log.h"
#include "engine/services/Preferences.h"
#include "engine/services/Random.h"
#include "engine/services/SaveStore.h"
#include "engine/time/GameClock.h"
#include "engine/time/RoutineScheduler.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/EventSystem.h"

#include <unistd.h>

namespace engine {

namespace {
Engine* g_current = nullptr;
}

Engine::Engine()
    : _world(std::make_unique<engine::World>()),
      _scenes(std::make_unique<SceneManager>()),
      _clock(std::make_unique<GameClock>()),
      _routines(std::make_unique<RoutineScheduler>()),
      _assets(std::make_unique<AssetDatabase>()),
      _haptics(std::make_unique<engine::Haptics>()),
      _debug(std::make_unique<DebugOptions>()),
      _random(std::make_unique<engine::Random>()),
      _navigation(std::make_unique<NavWorld>()),
      _tweens(std::make_unique<TweenSystem>(*_clock)),
      _audio(std::make_unique<AudioSystem>(*_clock)),
      _input(std::make_unique<engine::Input>()),
      _previous(g_current) {
    g_current = this;
}

Engine::~Engine() {
    // Scenes go first: their components' OnDisable/OnDestroy still see every subsystem.
    _scenes->UnloadAll();
    _world->FlushDestroyed();
    _analytics.reset();
    _prefs.reset();
    _save.reset();
    _tweens.reset();
    _input.reset();
    _assets.reset();
    _routines.reset();
    _scenes.reset();
    _world.reset();
    g_current = _previous;
}

Engine& Engine::Current() {
    assert(g_current && "no engine is running");
    return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

void Engine::OpenSaveDirectory(const std::filesystem::path& directory) {
    _saveDirectory = directory;
    _save = std::make_unique<SaveStore>(directory, SaveStore::DefaultSchema());
    _prefs = std::make_unique<Preferences>(directory);
    _analytics = std::make_unique<AnalyticsClient>(directory);
}

const std::filesystem::path& Engine::SaveDirectory() {
    if (_saveDirectory.empty()) {
        static int counter = 0;
        const auto dir = std::filesystem::temp_directory_path() /
                         ("sandforge-save-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        Log::Warning("No save folder chosen; using {}", dir.string());
        OpenSaveDirectory(dir);
    }
    return _saveDirectory;
}

SaveStore& Engine::Save() {
    static_cast<void>(SaveDirectory());
    return *_save;
}

Preferences& Engine::Prefs() {
    static_cast<void>(SaveDirectory());
    return *_prefs;
}

AnalyticsClient& Engine::Analytics() {
    static_cast<void>(SaveDirectory());
    return *_analytics;
}

void Engine::Frame(float unscaledSeconds) {
    // The host has queued the platform's events as input and app notifications before this.
    // Input injection: the script and the built-in player queue their presses for this frame.
    if (onInjectInput) onInjectInput(_clock->Time() + static_cast<double>(unscaledSeconds) * _clock->TimeScale());
    // Clock: the frame's scaled and unscaled time.
    _clock->BeginFrame(unscaledSeconds);
    // Input: the queued events become this frame's touch and mouse state.
    _input->BeginFrame();
    // UI events: presses are routed at once, so every Update sees this frame's selection.
    EventSystem::ProcessCurrent();
    // Fixed steps of 0.02 s of game time: FixedUpdate, then the routines waiting for a step.
    while (_clock->NextFixedStep()) {
        _world->RunFixedUpdate();
        _routines->RunFixedStep();
    }
    _clock->EndFixedSteps();
    // Starts of the components enabled since the last frame.
    _world->RunStarts();
    // Update.
    _world->RunUpdate();
    // Timed routines resume.
    _routines->RunFrame();
    // Tweens advance.
    _tweens->Update();
    // Late update.
    _world->RunLateUpdate();
    // Draw (the host's renderer; nothing headless).
    if (onDraw) onDraw();
    // Destroys take effect.
    _world->FlushDestroyed();
    // Scene loads and unloads progress; what they destroy goes at once.
    _scenes->ProcessPending();
    _world->FlushDestroyed();
}

}  // namespace engine
