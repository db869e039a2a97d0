#pragma once

#include <functional>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Component;
class GameObject;
class Scene;

// Runs the component lifecycle: activation and deactivation of subtrees, the start queue, the
// per-frame update lists and the end-of-frame destroy sweep.
//
// Each per-frame phase (FixedUpdate, Update, LateUpdate) walks a list of its own, in the order
// components were enabled, that holds only components overriding that hook: a component is
// dropped from a phase the first time its default hook runs, so empty calls cost nothing.
//
// Mutation during a phase is safe by design: each phase walks the list as it stood when the
// phase began (count taken up front); components enabled meanwhile join the next pass, removed
// ones leave a hole that the end-of-frame sweep compacts.
//
// A list entry carries the component's started flag, so the walk reads nothing of a component
// but what its own hook touches (a crowd's components do not fit in the cache together).
class World {
public:
    World();
    ~World();

    // Subtree entered the active hierarchy: Awake (first time) then OnEnable, parents before
    // children, components in order.
    void Activate(GameObject& object);
    // Subtree left the active hierarchy: OnDisable and routine stops.
    void Deactivate(GameObject& object);
    // A component was added to an object that may be live.
    void ComponentAdded(Component& component);
    void SetComponentEnabled(Component& component, bool enabled);

    void QueueDestroy(GameObject& object);
    void QueueDestroy(Component& component);
    // Runs OnDisable/OnDestroy on a subtree about to be deleted (scene unload, sweep).
    void TearDown(GameObject& object);

    // Frame phases.
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void FlushDestroyed();

    void BroadcastPause(bool paused);
    void BroadcastFocus(bool focused);
    void BroadcastQuit();

    [[nodiscard]] int RegisteredCount() const { return _registeredCount; }

private:
    void Enable(Component& c);
    void Disable(Component& c, bool leavingHierarchy);
    void Register(Component& c);
    void Unregister(Component& c);
    void ForEachRegistered(const std::function<void(Component&)>& fn);
    template <class Call>
    void RunPhase(int phase, Call call);

    // A phase's components in enable order; holes have a null component. `started` mirrors
    // the component's own flag.
    struct PhaseEntry {
        Component* component = nullptr;
        bool started = false;
    };
    struct PhaseList {
        std::vector<PhaseEntry> items;
        size_t holes = 0;
    };
    static constexpr int PhaseCount = 3;  // FixedUpdate, Update, LateUpdate

    std::vector<Component*> _updates;  // every enabled component, for the notifications; holes are null
    int _registeredCount = 0;
    PhaseList _phases[PhaseCount];
    std::vector<Ref<Component>> _startQueue;
    std::vector<Ref<Component>> _startBatch;  // the queue being started
    std::vector<Ref<GameObject>> _destroyObjects;
    std::vector<Ref<Component>> _destroyComponents;
};

}  // namespace engine
