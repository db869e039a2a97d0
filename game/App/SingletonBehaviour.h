#pragma once

#include "engine/core/Component.h"
#include "engine/core/Find.h"
#include "engine/core/Ref.h"

// The per-level variant of Singleton<T> (T derives from SingletonBehaviour<T>): the instance is
// found by a scene search and cached; nothing is created and nothing survives a scene change.
// The cache drops whenever the component becomes inactive (its scene unloads, it is destroyed
// or deactivated), and the next access searches anew, so each newly loaded level scene
// supplies its own instance.
//
// Every access after a successful search is a flag test and a field read. Main thread only.
template <class T>
class SingletonBehaviour : public engine::Component {
public:
    // The cached component, or the first active T of the loaded scenes; null when there is
    // none (the next access then searches again). The component is owned by its scene.
    [[nodiscard]] static T* Instance() {
        if (!instanceSet) {
            instance = engine::FindFirstObjectOfType<T>();
            if (!instance) return nullptr;
            instanceSet = true;
        }
        return instance.Get();
    }

    // Forgets the cached component. For tests only: the game never calls it.
    static void ResetForTests() {
        instance.Reset();
        instanceSet = false;
    }

protected:
    SingletonBehaviour() = default;

private:
    // The deactivation step. Final, so that no derived type can keep a stale cache.
    void OnDisable() final { instanceSet = false; }

    static inline engine::Ref<T> instance;
    static inline bool instanceSet = false;
};
