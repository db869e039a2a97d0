#include "engine/Engine.h"

#include <cassert>

#include "engine/content/AssetDatabase.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/time/GameClock.h"
#include "engine/time/RoutineScheduler.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
}

Engine::Engine()
    : _world(std::make_unique<World>()),
      _scenes(std::make_unique<SceneManager>()),
      _clock(std::make_unique<GameClock>()),
      _routines(std::make_unique<RoutineScheduler>()),
      _assets(std::make_unique<AssetDatabase>()),
      _input(std::make_unique<Input>()),
      _previous(g_current) {
    g_current = this;
}

Engine::~Engine() {
    // Scenes go first: their components' OnDisable/OnDestroy still see every subsystem.
    _scenes->UnloadAll();
    _world->FlushDestroyed();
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

void Engine::Frame(float unscaledSeconds) {
    // Platform events have been queued as input and app notifications by the host.
    _clock->BeginFrame(unscaledSeconds);
    // Queued input becomes this frame's state; the UI routes a press at once, so every Update
    // sees this frame's selection.
    _input->BeginFrame();
    EventSystem::ProcessCurrent();
    // Fixed steps of 0.02 s of game time.
    while (_clock->NextFixedStep()) {
        _world->RunFixedUpdate();
        _routines->RunFixedStep();
    }
    _clock->EndFixedSteps();
    // Pending Starts, then Update.
    _world->RunStarts();
    _world->RunUpdate();
    // Timed routines resume, then tweens advance.
    _routines->RunFrame();
    if (onTweens) onTweens();
    _world->RunLateUpdate();
    if (onRender) onRender();
    // End of frame: destroys, then scene loads and unloads.
    _world->FlushDestroyed();
    _scenes->ProcessPending();
    _world->FlushDestroyed();
}

}  // namespace engine
