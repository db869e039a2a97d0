#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

class Scene;
class Transform;

// A deep copy of `original` (a live object or a template's prototype) whose references into
// the copied tree point at the copy. The copy goes under `parent` (or to the root of the active
// scene) and then runs Awake/OnEnable as loaded objects do. With keepWorldPosition the copy
// keeps the original's world pose; otherwise its local pose is the original's, under the new
// parent.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr, bool keepWorldPosition = false);
// At a world position and rotation, at the root of the active scene.
GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation);

// At the root of `scene`, whichever scene is active, at the original's world pose. For owners
// whose copies must go with their own scene (pools).
GameObject* Instantiate(const GameObject& original, Scene& scene);

// The same for a component: returns the copy's matching component.
template <class T>
T* Instantiate(const T& original, Transform* parent = nullptr, bool keepWorldPosition = false) {
    const GameObject& source = original.GetGameObject();
    size_t index = 0;
    for (; index < source.Components().size(); ++index) {
        if (source.Components()[index].get() == &original) break;
    }
    GameObject* copy = Instantiate(source, parent, keepWorldPosition);
    if (!copy || index >= copy->Components().size()) return nullptr;
    return dynamic_cast<T*>(copy->Components()[index].get());
}
template <class T>
T* Instantiate(const T& original, Scene& scene) {
    const GameObject& source = original.GetGameObject();
    size_t index = 0;
    for (; index < source.Components().size(); ++index) {
        if (source.Components()[index].get() == &original) break;
    }
    GameObject* copy = Instantiate(source, scene);
    if (!copy || index >= copy->Components().size()) return nullptr;
    return dynamic_cast<T*>(copy->Components()[index].get());
}

}  // namespace engine
