#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Object.h"

namespace engine {

class Component;
class Scene;
class Transform;
struct TypeInfo;

// A node of the scene graph: a name, an active flag, a layer, a Transform (always component 0)
// and further components in order. A game object owns its children; a scene owns its roots;
// a template asset owns its detached prototype tree.
class GameObject final : public Object {
public:
    // Creates an active object with a plain Transform at the root of the active scene. Its
    // components run Awake/OnEnable as they are added.
    static GameObject* Create(std::string name);
    // Same, with a RectTransform (UI objects).
    static GameObject* CreateUI(std::string name);

    // A detached object, in no scene (content loading and templates). Nothing runs on it until
    // it is attached to a live scene or parent.
    static std::unique_ptr<GameObject> CreateDetached(std::string name, bool rectTransform);

    ~GameObject() override;

    [[nodiscard]] Transform& GetTransform() const { return *_transform; }

    [[nodiscard]] bool ActiveSelf() const { return _activeSelf; }
    // Active itself and all its ancestors, and part of a loaded scene.
    [[nodiscard]] bool ActiveInHierarchy() const;
    // Activation runs Awake/OnEnable, deactivation OnDisable, on the subtree that changes.
    void SetActive(bool active);

    [[nodiscard]] int GetLayer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }

    // The scene of the object's root, or null for detached objects.
    [[nodiscard]] Scene* GetScene() const;
    [[nodiscard]] GameObject* Parent() const { return _parent; }
    [[nodiscard]] GameObject* Root();
    [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& Children() const { return _children; }

    // "Root/Child/Grandchild".
    [[nodiscard]] std::string HierarchyPath() const;

    // True from Destroy until the end of the frame, when the object is deleted.
    [[nodiscard]] bool IsDestroyQueued() const { return _destroyQueued; }

    template <class T>
    T* AddComponent() {
        static_assert(std::is_base_of_v<Component, T>);
        return static_cast<T*>(Attach(std::make_unique<T>()));
    }
    // Adds a component created by the type registry (null for abstract or unknown types).
    Component* AddComponent(const TypeInfo& type);
    // Takes ownership of an existing component and runs its lifecycle as AddComponent does.
    Component* Attach(std::unique_ptr<Component> component);

    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    template <class T>
    [[nodiscard]] T* GetComponent() const {
        for (const auto& c : _components) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : _components) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
    }
    // Depth-first, this object first. Inactive objects are skipped unless asked for.
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !IsActiveForSearch()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& child : _children) {
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !IsActiveForSearch()) return;
        GetComponents(out);
        for (const auto& child : _children) child->GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    [[nodiscard]] T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->_parent) {
            if (auto* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }

    // A child (not a deeper descendant) by name, or null.
    [[nodiscard]] GameObject* FindChild(std::string_view name) const;
    // A descendant by "Child/Grandchild" path, or null.
    [[nodiscard]] GameObject* FindPath(std::string_view path) const;

    // Grows whenever the search order may change: an object attached, detached or moved among
    // its siblings, a scene loaded or unloaded. Caches of found objects compare it.
    [[nodiscard]] static std::uint64_t HierarchyVersion();
    static void NoteHierarchyChange();

private:
    friend class Transform;
    friend class Scene;
    friend class SceneManager;
    friend class World;
    friend class ContentBuilder;

    GameObject(std::string name, std::unique_ptr<Transform> transform);

    // Active-in-hierarchy, ignoring whether the tree is attached to a scene (detached
    // templates are searched with their authored flags).
    [[nodiscard]] bool IsActiveForSearch() const;

    std::unique_ptr<GameObject> DetachFromParent();
    void AttachChild(std::unique_ptr<GameObject> child, int index);
    // The one place the parent link changes; the transform keeps a copy of it.
    void SetParentLink(GameObject* parent);

    Transform* _transform = nullptr;  // == _components[0]
    std::vector<std::unique_ptr<Component>> _components;
    std::vector<std::unique_ptr<GameObject>> _children;
    GameObject* _parent = nullptr;
    Scene* _scene = nullptr;  // set on roots only
    int _layer = Layers::Default;
    bool _activeSelf = true;
    bool _destroyQueued = false;
};

// Destroys the object (its whole subtree) or the component at the end of the frame.
void Destroy(GameObject* object);
void Destroy(Component* component);

}  // namespace engine
