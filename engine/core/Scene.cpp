/*
 * Owns the root objects of a scene and links new ones in; AddRoot is InsertRoot followed by
 * activation.
 */
#include "engine/core/Scene.h"

#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex, std::string path)
    : _name(std::move(name)), _buildIndex(buildIndex), _path(std::move(path)) {}

Scene::~Scene() {
    // Teardown covers all roots before any is deleted. With no engine running, the roots are just
    // deleted.
    if (Engine::HasCurrent()) {
        for (auto& root : _roots) Engine::Current().World().TearDown(*root);
    }
    _roots.clear();
    GameObject::NoteHierarchyChange();
}

GameObject* Scene::InsertRoot(std::unique_ptr<GameObject> object, int index) {
    GameObject* raw = object.get();
    raw->SetParentLink(nullptr);
    raw->_scene = this;
    GameObject::NoteHierarchyChange();
    // A negative index or one past the size appends. With three roots, 3 still inserts at the end
    // and 4 appends.
    if (index < 0 || index > static_cast<int>(_roots.size())) {
        _roots.push_back(std::move(object));
    } else {
        _roots.insert(_roots.begin() + index, std::move(object));
    }
    return raw;
}

GameObject* Scene::AddRoot(std::unique_ptr<GameObject> object, int index) {
    GameObject* raw = InsertRoot(std::move(object), index);
    // ActiveInHierarchy is false while the scene is not loaded, so roots added during a build wait
    // for the load to activate them.
    if (raw->ActiveInHierarchy() && Engine::HasCurrent()) Engine::Current().World().Activate(*raw);
    return raw;
}

}  // namespace engine
