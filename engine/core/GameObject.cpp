#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

namespace {
std::unique_ptr<Transform> MakeTransform(bool rect) {
    if (rect) {
        if (const TypeInfo* t = TypeRegistry::Instance().Find("RectTransform"); t && t->create) {
            auto object = t->create();
            if (auto* tr = dynamic_cast<Transform*>(object.get())) {
                object.release();
                return std::unique_ptr<Transform>(tr);
            }
        }
    }
    return std::make_unique<Transform>();
}

GameObject* CreateInActiveScene(std::unique_ptr<GameObject> object) {
    Scene* scene = Engine::Current().Scenes().GetActiveScene();
    if (!scene) scene = Engine::Current().Scenes().CreateScene("Untitled");
    return scene->AddRoot(std::move(object));
}
}  // namespace

GameObject::GameObject(std::string name, std::unique_ptr<Transform> transform) {
    SetName(std::move(name));
    _transform = transform.get();
    _transform->_gameObject = this;
    _components.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Children first, then components in reverse order.
    _children.clear();
    while (!_components.empty()) _components.pop_back();
}

GameObject* GameObject::Create(std::string name) {
    return CreateInActiveScene(CreateDetached(std::move(name), false));
}

GameObject* GameObject::CreateUI(std::string name) {
    auto object = CreateDetached(std::move(name), true);
    object->_layer = Layers::UI;
    return CreateInActiveScene(std::move(object));
}

std::unique_ptr<GameObject> GameObject::CreateDetached(std::string name, bool rectTransform) {
    return std::unique_ptr<GameObject>(new GameObject(std::move(name), MakeTransform(rectTransform)));
}

bool GameObject::IsActiveForSearch() const {
    for (const GameObject* o = this; o; o = o->_parent) {
        if (!o->_activeSelf) return false;
    }
    return true;
}

bool GameObject::ActiveInHierarchy() const {
    const GameObject* o = this;
    for (; o->_parent; o = o->_parent) {
        if (!o->_activeSelf) return false;
    }
    return o->_activeSelf && o->_scene && o->_scene->IsLoaded();
}

void GameObject::SetActive(bool active) {
    if (active == _activeSelf) return;
    const bool was = ActiveInHierarchy();
    _activeSelf = active;
    const bool now = ActiveInHierarchy();
    if (!Engine::HasCurrent()) return;
    if (!was && now) Engine::Current().World().Activate(*this);
    if (was && !now) Engine::Current().World().Deactivate(*this);
}

Scene* GameObject::GetScene() const {
    const GameObject* o = this;
    while (o->_parent) o = o->_parent;
    return o->_scene;
}

GameObject* GameObject::Root() {
    GameObject* o = this;
    while (o->_parent) o = o->_parent;
    return o;
}

std::string GameObject::HierarchyPath() const {
    std::string path = Name();
    for (const GameObject* o = _parent; o; o = o->_parent) path = o->Name() + "/" + path;
    return path;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.create || type.kind != TypeKind::Component) return nullptr;
    auto object = type.create();
    auto* component = dynamic_cast<Component*>(object.get());
    if (!component) return nullptr;
    object.release();
    return Attach(std::unique_ptr<Component>(component));
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->_gameObject = this;
    _components.push_back(std::move(component));
    if (Engine::HasCurrent()) Engine::Current().World().ComponentAdded(*raw);
    return raw;
}

GameObject* GameObject::FindChild(std::string_view name) const {
    for (const auto& c : _children) {
        if (c->Name() == name) return c.get();
    }
    return nullptr;
}

GameObject* GameObject::FindPath(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        current = current->FindChild(part);
        if (!current) return nullptr;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<GameObject*>(current);
}

namespace {
std::uint64_t hierarchyVersion = 0;
}  // namespace

std::uint64_t GameObject::HierarchyVersion() { return hierarchyVersion; }

void GameObject::NoteHierarchyChange() { ++hierarchyVersion; }

std::unique_ptr<GameObject> GameObject::DetachFromParent() {
    std::vector<std::unique_ptr<GameObject>>* owner = nullptr;
    if (_parent) {
        owner = &_parent->_children;
    } else if (_scene) {
        owner = &_scene->_roots;
    }
    if (!owner) return nullptr;
    auto it = std::find_if(owner->begin(), owner->end(), [this](const auto& p) { return p.get() == this; });
    if (it == owner->end()) return nullptr;
    std::unique_ptr<GameObject> self = std::move(*it);
    owner->erase(it);
    NoteHierarchyChange();
    SetParentLink(nullptr);
    _scene = nullptr;
    return self;
}

void GameObject::SetParentLink(GameObject* parent) {
    _parent = parent;
    _transform->_parent = parent ? parent->_transform : nullptr;
}

void GameObject::AttachChild(std::unique_ptr<GameObject> child, int index) {
    NoteHierarchyChange();
    child->SetParentLink(this);
    child->_scene = nullptr;
    if (index < 0 || index > static_cast<int>(_children.size())) {
        _children.push_back(std::move(child));
    } else {
        _children.insert(_children.begin() + index, std::move(child));
    }
}

void Destroy(GameObject* object) {
    if (!object || object->IsDestroyQueued() || !Engine::HasCurrent()) return;
    Engine::Current().World().QueueDestroy(*object);
}

void Destroy(Component* component) {
    if (!component || !Engine::HasCurrent()) return;
    Engine::Current().World().QueueDestroy(*component);
}

}  // namespace engine

#include "engine/core/TypeBuilder.h"

namespace engine {
namespace {
// Lets authored events call GameObject.SetActive(bool).
struct GameObjectMethods {
    GameObjectMethods() {
        TypeInfo info;
        info.name = "GameObject";
        info.cppType = typeid(GameObject);
        info.baseType = typeid(void);
        TypeInfo& added = TypeRegistry::Instance().Add(std::move(info));
        TypeBuilder<GameObject>(added).Method("SetActive", &GameObject::SetActive);
    }
};
const GameObjectMethods g_gameObjectMethods;
}  // namespace
}  // namespace engine
