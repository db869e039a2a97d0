#include "engine/core/Component.h"

#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/time/RoutineScheduler.h"

namespace engine {

Component::~Component() {
    for (auto& r : _routines) r.Stop();
}

void Component::SetName(std::string name) {
    if (_gameObject) _gameObject->SetName(std::move(name));
}

void Component::SetEnabled(bool enabled) {
    if (enabled == _enabled) return;
    if (Engine::HasCurrent() && _gameObject) {
        Engine::Current().World().SetComponentEnabled(*this, enabled);
    } else {
        _enabled = enabled;
    }
}

bool Component::IsActiveAndEnabled() const { return _enableCalled; }

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!_gameObject || !_gameObject->ActiveInHierarchy() || _destroyQueued) {
        // As for an inactive object: nothing would ever resume it.
        return {};
    }
    // Drop the handles of routines that have ended before the list would grow: it stays short,
    // and a component that starts one routine after another keeps its room.
    if (_routines.size() == _routines.capacity()) {
        std::erase_if(_routines, [](const RoutineHandle& h) { return !h.IsRunning(); });
    }
    RoutineHandle handle = Engine::Current().Routines().Start(this, std::move(routine));
    if (handle.IsRunning()) _routines.push_back(handle);
    return handle;
}

void Component::StopRoutine(const RoutineHandle& handle) {
    RoutineHandle h = handle;
    h.Stop();
}

void Component::StopAllRoutines() {
    auto routines = std::move(_routines);
    _routines.clear();
    for (auto& r : routines) r.Stop();
    // The list's room goes back unless a routine was started meanwhile: a pooled object, stopped
    // at every deactivation, starts its routines again without allocating.
    if (_routines.empty()) {
        routines.clear();
        _routines.swap(routines);
    }
}

}  // namespace engine
