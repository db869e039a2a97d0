#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"

namespace engine {

class GameObject;
class Transform;
class World;

// A behaviour attached to a GameObject.
//
// Lifecycle, as the engine calls it (this is the one place it is written down):
//   Awake        once, when the object is first active in the hierarchy (at creation if it is
//                created active, else at its first activation). Parents before children,
//                components in order.
//   OnEnable     right after Awake, and each time the component becomes active and enabled.
//   Start        once, before the component's first Update, in the frame's start phase.
//                A component created during Update starts in the next frame.
//   FixedUpdate  once per fixed step (0.02 s of game time), before the frame's Update.
//   Update       every frame while active and enabled.
//   LateUpdate   every frame after all Updates, routines and tweens.
//   OnDisable    when the object leaves the active hierarchy or the component is disabled.
//                Leaving the hierarchy (or being destroyed) also stops the component's
//                timed routines; disabling the component alone does not.
//   OnDestroy    at the end of the frame of Destroy (or when the scene unloads), only for
//                components that were awoken. OnDisable runs first if it was enabled.
//                A destroyed subtree is torn down object by object, parents first.
//   OnApplicationPause(bool) / OnApplicationFocus(bool) / OnApplicationQuit()
//                application notifications, delivered to every active component.
//
// FixedUpdate, Update and LateUpdate cost nothing per frame for a component that does not
// override them: the default body tells the world, which drops the component from that phase.
// An override therefore never calls the base hook.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    [[nodiscard]] GameObject& GetGameObject() const { return *_gameObject; }
    [[nodiscard]] Transform& GetTransform() const;

    // The object's name (components have no name of their own).
    void SetName(std::string name) override;

    // Enabled flag of the component itself. Active-and-enabled also needs the object to be
    // active in the hierarchy.
    [[nodiscard]] bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    [[nodiscard]] bool IsActiveAndEnabled() const;

    // Timed routines owned by this component (see engine/time/Routine.h). The routine runs at
    // once up to its first wait. It stops when the object leaves the active hierarchy, when
    // the component is destroyed, or through its handle.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() { DefaultHookRan(FixedUpdateHook); }
    virtual void Update() { DefaultHookRan(UpdateHook); }
    virtual void LateUpdate() { DefaultHookRan(LateUpdateHook); }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class GameObject;
    friend class World;
    friend class ContentBuilder;

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _enableCalled = false;  // OnEnable ran and OnDisable has not yet
    bool _started = false;
    bool _startQueued = false;
    bool _destroyQueued = false;
    int _updateSlot = -1;  // index in the world's list of enabled components while registered
    // Per-frame phases (see World): the bit of a phase whose hook is the default, found on its
    // first call, and the component's index in each phase's list while it is there.
    enum : unsigned char { FixedUpdateHook = 1, UpdateHook = 2, LateUpdateHook = 4 };
    unsigned char _defaultHooks = 0;
    int _phaseSlot[3] = {-1, -1, -1};
    // Raised by a default hook; the world clears it before each call and reads it after, so it
    // need not read the component again.
    static inline bool _defaultHookRan = false;
    void DefaultHookRan(unsigned char hook) {
        _defaultHooks |= hook;
        _defaultHookRan = true;
    }
    std::vector<RoutineHandle> _routines;
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {
inline Transform& Component::GetTransform() const { return _gameObject->GetTransform(); }

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
}  // namespace engine
