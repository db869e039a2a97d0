/*
 * Drives the component lifecycle: Awake, OnEnable, Start, the per-frame hooks, OnDisable and
 * OnDestroy. Enabling gives a component slots in the update list and phase lists and queues its
 * Start; RunStarts must run before the phases and broadcasts will visit it. Disabling or
 * destroying only empties slots, so loops in progress keep their indices. FlushDestroyed deletes
 * what was queued and closes the gaps, so it must not run inside one of those loops.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
// Component 0 is the object's Transform, which has no lifecycle.
constexpr size_t FirstBehaviour = 1;
// Each number indexes _phases and _phaseSlot and picks a bit of _defaultHooks: LatePhase, 2, tests
// the value 4.
constexpr int FixedPhase = 0;
constexpr int UpdatePhase = 1;
constexpr int LatePhase = 2;
}  // namespace

World::World() = default;
World::~World() = default;

void World::Activate(GameObject& object) {
    // Indices and a fresh size each turn, because Awake and OnEnable may add components and
    // reallocate the vector. Components go before children, so a parent is awake before its
    // subtree.
    for (size_t i = FirstBehaviour; i < object._components.size(); ++i) {
        if (!object.ActiveInHierarchy()) return;  // a component deactivated its own object
        Component& c = *object._components[i];
        if (c._destroyQueued) continue;
        if (!c._awoken) {
            // Set before the call, so activation re-entered from Awake cannot run it twice.
            c._awoken = true;
            c.Awake();
        }
        // Read again after Awake, which may have disabled the component or deactivated the object.
        if (c._enabled && !c._enableCalled && object.ActiveInHierarchy()) Enable(c);
    }
    for (size_t i = 0; i < object._children.size(); ++i) {
        if (!object.ActiveInHierarchy()) return;
        GameObject& child = *object._children[i];
        if (child._activeSelf) Activate(child);
    }
}

void World::Deactivate(GameObject& object) {
    for (size_t i = FirstBehaviour; i < object._components.size(); ++i) {
        Component& c = *object._components[i];
        // Routines stop even on a disabled component, since disabling alone leaves them running.
        c.StopAllRoutines();
        if (c._enableCalled) Disable(c, true);
    }
    for (size_t i = 0; i < object._children.size(); ++i) {
        GameObject& child = *object._children[i];
        // A child that is off by itself was already inactive, so its subtree has nothing to undo.
        if (child._activeSelf) Deactivate(child);
    }
}

void World::ComponentAdded(Component& c) {
    GameObject& object = *c._gameObject;
    // On an inactive object Awake waits until Activate reaches the component.
    if (&c == object._transform || !object.ActiveInHierarchy()) return;
    c._awoken = true;
    c.Awake();
    if (c._enabled && !c._enableCalled && object.ActiveInHierarchy() && !c._destroyQueued) Enable(c);
}

void World::SetComponentEnabled(Component& c, bool enabled) {
    c._enabled = enabled;
    GameObject& object = *c._gameObject;
    // On an inactive object only the flag changes; Activate reads it later.
    if (&c == object._transform || !object.ActiveInHierarchy()) return;
    if (enabled && !c._enableCalled) {
        if (!c._awoken) {
            c._awoken = true;
            c.Awake();
        }
        if (c._enabled && !c._enableCalled) Enable(c);
    } else if (!enabled && c._enableCalled) {
        Disable(c, false);
    }
}

void World::Enable(Component& c) {
    // State and slots are in place before OnEnable, so a component that disables itself there is
    // fully undone by Disable. Start is queued once, however often the component is toggled before
    // it runs.
    c._enableCalled = true;
    Register(c);
    if (!c._started && !c._startQueued) {
        c._startQueued = true;
        _startQueue.push_back(&c);
    }
    c.OnEnable();
}

void World::Disable(Component& c, bool leavingHierarchy) {
    c._enableCalled = false;
    Unregister(c);
    if (leavingHierarchy) c.StopAllRoutines();
    c.OnDisable();
}

void World::Register(Component& c) {
    if (c._updateSlot >= 0) return;
    c._updateSlot = static_cast<int>(_updates.size());
    _updates.push_back(&c);
    ++_registeredCount;
    for (int p = 0; p < PhaseCount; ++p) {
        // A set bit keeps the component out of that phase's list, which saves a call per frame.
        if (c._defaultHooks & (1 << p)) continue;
        c._phaseSlot[p] = static_cast<int>(_phases[p].items.size());
        // The entry carries the started flag, so a component enabled again after its Start is
        // visited without passing through RunStarts.
        _phases[p].items.push_back({&c, c._started});
    }
}

void World::Unregister(Component& c) {
    if (c._updateSlot < 0) return;
    // Emptied rather than erased: erasing would shift later entries and make their stored slots
    // wrong.
    _updates[c._updateSlot] = nullptr;
    c._updateSlot = -1;
    --_registeredCount;
    for (int p = 0; p < PhaseCount; ++p) {
        if (c._phaseSlot[p] < 0) continue;
        _phases[p].items[c._phaseSlot[p]].component = nullptr;
        c._phaseSlot[p] = -1;
        ++_phases[p].holes;
    }
}

void World::QueueDestroy(GameObject& object) {
    if (object._destroyQueued) return;
    object._destroyQueued = true;
    _destroyObjects.push_back(&object);
}

void World::QueueDestroy(Component& c) {
    // The Transform cannot be destroyed alone; it goes with its object.
    if (c._destroyQueued || &c == c._gameObject->_transform) return;
    c._destroyQueued = true;
    _destroyComponents.push_back(&c);
}

void World::TearDown(GameObject& object) {
    // All components of the object are disabled before the first OnDestroy runs, and the object is
    // finished before its children.
    for (size_t i = FirstBehaviour; i < object._components.size(); ++i) {
        Component& c = *object._components[i];
        c.StopAllRoutines();
        if (c._enableCalled) Disable(c, true);
    }
    for (size_t i = FirstBehaviour; i < object._components.size(); ++i) {
        Component& c = *object._components[i];
        // Only an awoken component gets OnDestroy, and clearing the flag keeps it to one call.
        if (c._awoken) {
            c._awoken = false;
            c.OnDestroy();
        }
        c._destroyQueued = true;
    }
    for (size_t i = 0; i < object._children.size(); ++i) TearDown(*object._children[i]);
    object._destroyQueued = true;
}

void World::RunStarts() {
    // Starts may create and enable more components; they start in this same pass.
    // The two buffers trade places, so a frame's starts allocate nothing once they are warm.
    while (!_startQueue.empty()) {
        std::vector<Ref<Component>>& batch = _startBatch;
        batch.swap(_startQueue);
        for (auto& ref : batch) {
            Component* c = ref.Get();
            if (!c) continue;
            c->_startQueued = false;
            // One disabled while waiting is dropped here; with _startQueued cleared, Enable can
            // queue it again.
            if (c->_started || !c->_enableCalled) continue;  // re-queued when enabled again
            c->_started = true;
            for (int p = 0; p < PhaseCount; ++p) {
                // Opens the phase entries, which RunPhase skips until now.
                if (c->_phaseSlot[p] >= 0) _phases[p].items[c->_phaseSlot[p]].started = true;
            }
            c->Start();
        }
        batch.clear();
    }
}

void World::ForEachRegistered(const std::function<void(Component&)>& fn) {
    // The count is fixed up front, so components registered by a callback are not visited in this
    // round.
    const size_t count = _updates.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = _updates[i];
        if (c && c->_started) fn(*c);
    }
}

template <class Call>
void World::RunPhase(int phase, Call call) {
    std::vector<PhaseEntry>& items = _phases[phase].items;
    const size_t count = items.size();
    for (size_t i = 0; i < count; ++i) {
        // A copy, because the hook may enable components and reallocate the vector. Those new
        // entries lie past count and wait for the next run.
        const PhaseEntry entry = items[i];
        if (!entry.component || !entry.started) continue;
        Component::_defaultHookRan = false;
        call(*entry.component);
        // Still in slot i means still enabled (anything torn down left its slot first); only
        // the default hook raises the flag.
        if (Component::_defaultHookRan && items[i].component == entry.component) {
            // Leaves this phase only; the component stays in _updates and still receives
            // broadcasts.
            items[i].component = nullptr;
            entry.component->_phaseSlot[phase] = -1;
            ++_phases[phase].holes;
        }
    }
}

void World::RunFixedUpdate() {
    RunPhase(FixedPhase, [](Component& c) { c.FixedUpdate(); });
}

void World::RunUpdate() {
    RunPhase(UpdatePhase, [](Component& c) { c.Update(); });
}

void World::RunLateUpdate() {
    RunPhase(LatePhase, [](Component& c) { c.LateUpdate(); });
}

void World::BroadcastPause(bool paused) {
    ForEachRegistered([paused](Component& c) { c.OnApplicationPause(paused); });
}
void World::BroadcastFocus(bool focused) {
    ForEachRegistered([focused](Component& c) { c.OnApplicationFocus(focused); });
}
void World::BroadcastQuit() {
    ForEachRegistered([](Component& c) { c.OnApplicationQuit(); });
}

void World::FlushDestroyed() {
    // OnDestroy may destroy more; keep sweeping until nothing is queued.
    while (!_destroyObjects.empty() || !_destroyComponents.empty()) {
        // Moved out so that anything OnDestroy queues lands in the emptied member list and is
        // taken by the next sweep. Components go first, while their owning objects still exist.
        std::vector<Ref<Component>> components = std::move(_destroyComponents);
        _destroyComponents.clear();
        for (auto& ref : components) {
            Component* c = ref.Get();
            if (!c) continue;
            c->StopAllRoutines();
            if (c->_enableCalled) Disable(*c, true);
            if (c->_awoken) {
                c->_awoken = false;
                c->OnDestroy();
            }
            auto& list = c->_gameObject->_components;
            auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
            // Erasing the owning pointer deletes the component; Disable has already emptied its
            // slots.
            if (it != list.end()) list.erase(it);
        }

        std::vector<Ref<GameObject>> objects = std::move(_destroyObjects);
        _destroyObjects.clear();
        for (auto& ref : objects) {
            GameObject* o = ref.Get();
            if (!o) continue;  // went with a destroyed parent
            TearDown(*o);
            // Ownership leaves the parent or scene first, and the reset then deletes the object
            // along with its children.
            std::unique_ptr<GameObject> owned = o->DetachFromParent();
            owned.reset();
        }
    }
    // Compact the update list.
    if (_registeredCount < static_cast<int>(_updates.size())) {
        // Moves entries down in place, keeping their order: from A, empty, C, the slot of C goes
        // from 2 to 1 and the size becomes 2. The write index never passes the read index.
        size_t w = 0;
        for (size_t r = 0; r < _updates.size(); ++r) {
            if (Component* c = _updates[r]) {
                c->_updateSlot = static_cast<int>(w);
                _updates[w++] = c;
            }
        }
        _updates.resize(w);
    }
    for (int p = 0; p < PhaseCount; ++p) {
        PhaseList& list = _phases[p];
        if (list.holes == 0) continue;
        size_t w = 0;
        for (const PhaseEntry& entry : list.items) {
            if (!entry.component) continue;
            // The stored slot must follow the entry, or Unregister would later empty another
            // component's place.
            entry.component->_phaseSlot[p] = static_cast<int>(w);
            list.items[w++] = entry;
        }
        list.items.resize(w);
        list.holes = 0;
    }
}

}  // namespace engine
