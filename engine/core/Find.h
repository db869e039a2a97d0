#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

// Visits every game object of the loaded scenes in the documented search order: the loaded
// scenes in load order, then the surviving scene; in each, roots in order and each subtree
// depth-first, parents before children. Inactive subtrees are skipped unless asked for.
// `fn` returns false to stop.
void VisitObjects(bool includeInactive, const std::function<bool(GameObject&)>& fn);

// The first component of type T on an object active in the hierarchy, in the search order
// above (components in order on each object), or null.
template <class T>
T* FindFirstObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    VisitObjects(includeInactive, [&](GameObject& go) {
        found = go.GetComponent<T>();
        return found == nullptr;
    });
    return found;
}

// Every such component, in the same order.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    VisitObjects(includeInactive, [&](GameObject& go) {
        go.GetComponents(out);
        return true;
    });
    return out;
}

// The first object with this name (or hierarchy path "A/B/C") in the search order, or null.
GameObject* FindObject(std::string_view nameOrPath, bool includeInactive = false);

}  // namespace engine
