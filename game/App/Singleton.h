#pragma once

#include <string>
#include <typeinfo>

#include "engine/Engine.h"
#include "engine/core/Component.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"

namespace SingletonDetail {
// The last segment of T's registered name ("Velt.App.Managers.UIManager" gives "UIManager"), or
// of its C++ name when T is not registered.
[[nodiscard]] std::string SimpleTypeName(const std::type_info& type);
}  // namespace SingletonDetail

// A component of which one instance per type T lives in the loaded scenes (T derives from
// Singleton<T>). The long-lived managers of the app shell use it.
//
// - The first T to be created (or the one GetInstance finds or makes) is registered in the
//   per-type slot for the rest of the run; its root object is moved to the surviving scene, so
//   the whole hierarchy outlives level loads and unloads.
// - A second T found at creation destroys its own object at the end of the frame and, until
//   then, stays disabled: it never runs OnEnable, Start or Update, so a duplicate module never
//   subscribes to events or acts on the first frame.
// - The slot is a Ref: once its component is deleted the slot reads as empty.
//
// Main thread only; the slot is per type and unsynchronised.
template <class T>
class Singleton : public engine::Component {
public:
    // The registered instance. When none is alive: the first active T of the loaded scenes,
    // else a new empty object named after T's simple name carrying a fresh T (its Awake runs
    // at once). Never null while an engine is running. The object is owned by its scene.
    [[nodiscard]] static T* GetInstance();

    // Empties the slot. For tests only: the game never clears it.
    static void ResetForTests() { instance.Reset(); }

protected:
    Singleton() = default;

    // The creation step: registers this component, or destroys its object when another one is
    // registered already. Derived types that override it call it first and stop when
    // IsDuplicate() is true.
    void Awake() override;

    // True when this component found another registered instance at creation.
    [[nodiscard]] bool IsDuplicate() const { return _isDuplicate; }

private:
    static inline engine::Ref<T> instance;
    bool _isDuplicate = false;
};

template <class T>
T* Singleton<T>::GetInstance() {
    if (instance) return instance.Get();
    instance = engine::FindFirstObjectOfType<T>();
    if (!instance) {
        engine::GameObject* object = engine::GameObject::Create(SingletonDetail::SimpleTypeName(typeid(T)));
        T* created = object->AddComponent<T>();
        if (!instance) instance = created;
    }
    return instance.Get();
}

template <class T>
void Singleton<T>::Awake() {
    T* self = static_cast<T*>(this);
    if (instance && instance.Get() != self) {
        _isDuplicate = true;
        SetEnabled(false);
        engine::Destroy(&GetGameObject());
        return;
    }
    instance = self;
    engine::Engine::Current().Scenes().DontDestroyOnLoad(GetGameObject().Root());
}

// Registers Type, a Singleton<Type> of the app shell, under `Name` (a string literal), and its
// Singleton<Type> base as "Singleton<Name>", so that both names follow the type's own.
#define SF_REGISTER_SINGLETON(Type, Name)                                             \
    SF_REGISTER_COMPONENT(::Singleton<Type>, "Singleton<" Name ">", ::engine::Component); \
    SF_REGISTER_COMPONENT(Type, Name, ::Singleton<Type>)
