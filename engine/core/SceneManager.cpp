/*
 * Keeps the loaded scenes in load order with one of them active, plus a surviving scene held
 * outside that list. Async requests wait in a queue until ProcessPending carries them out through
 * LoadScene and Unload. A load builds the scene first, then lists it, marks it loaded and
 * activates its roots; an unload takes the scene off the list before destroying it.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <filesystem>

#include "engine/services/Log.h"

#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace engine {

namespace {
std::string SceneNameFromPath(const std::string& path) { return std::filesystem::path(path).stem().string(); }

void ActivateRoots(Scene& scene) {
    // Roots added while activating (objects created in Awake) activate themselves. The roots
    // are taken up front because an Awake may move its root out of the scene (to the surviving
    // scene), which would shift the later roots under a running index.
    std::vector<Ref<GameObject>> roots;
    roots.reserve(scene.Roots().size());
    for (const auto& root : scene.Roots()) roots.emplace_back(root.get());
    for (const auto& ref : roots) {
        // An earlier root's Awake may have deleted or deactivated this one, so both are checked
        // now and not when the list was taken.
        GameObject* root = ref.Get();
        if (root && root->ActiveInHierarchy()) Engine::Current().World().Activate(*root);
    }
}
}  // namespace

// Marked loaded by hand because no load runs for this scene, and its objects would otherwise never
// count as active.
SceneManager::SceneManager() : _surviving(std::make_unique<Scene>("DontDestroyOnLoad")) { _surviving->_loaded = true; }

SceneManager::~SceneManager() { UnloadAll(); }

Scene* SceneManager::GetSceneAt(int loadPosition) const {
    if (loadPosition < 0 || loadPosition >= SceneCount()) return nullptr;
    return _loaded[loadPosition].get();
}

Scene* SceneManager::GetActiveScene() const { return _active; }

bool SceneManager::SetActiveScene(Scene* scene) {
    if (!scene || !scene->IsLoaded()) return false;
    // IsLoaded alone would let the surviving scene through, as it is loaded but not listed.
    const bool known = std::any_of(_loaded.begin(), _loaded.end(), [scene](const auto& s) { return s.get() == scene; });
    if (!known) return false;
    _active = scene;
    return true;
}

Scene* SceneManager::CreateScene(std::string name) {
    _loaded.push_back(std::make_unique<Scene>(std::move(name)));
    GameObject::NoteHierarchyChange();
    Scene* scene = _loaded.back().get();
    scene->_loaded = true;
    if (!_active) _active = scene;
    return scene;
}

Scene* SceneManager::LoadScene(int buildIndex, std::string* error) {
    if (buildIndex < 0 || buildIndex >= SceneCountInBuildSettings()) {
        if (error) *error = "scene index " + std::to_string(buildIndex) + " is not in the build";
        return nullptr;
    }
    const std::string& path = _buildList[buildIndex];
    auto scene = std::make_unique<Scene>(SceneNameFromPath(path), buildIndex, path);
    std::string message;
    // The scene is still private to this call, so a failed build is dropped with its unique_ptr
    // and never reaches the list.
    if (!_builder || !_builder(path, *scene, message)) {
        if (message.empty()) message = "no scene builder";
        if (error) *error = message;
        return nullptr;
    }
    Scene* raw = scene.get();
    _loaded.push_back(std::move(scene));
    GameObject::NoteHierarchyChange();
    if (!_active) _active = raw;
    // Must precede ActivateRoots, since objects in a scene that is not loaded are not active in
    // the hierarchy and every root would be skipped.
    raw->_loaded = true;
    ActivateRoots(*raw);
    return raw;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    // With a count of 1, the first ProcessPending only counts down and the second does the load.
    _pending.push_back({op, buildIndex, nullptr, 1});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
    auto op = std::make_shared<AsyncOperation>();
    _pending.push_back({op, -1, scene, 1});
    return op;
}

void SceneManager::ProcessPending() {
    // Operations started while processing wait for the next frame.
    auto pending = std::move(_pending);
    // A moved-from vector is not guaranteed to be empty, and waiting entries are pushed back into
    // it below.
    _pending.clear();
    for (auto& p : pending) {
        if (p.framesLeft > 0) {
            --p.framesLeft;
            _pending.push_back(std::move(p));
            continue;
        }
        if (p.unload) {
            Unload(p.unload);
        } else {
            std::string error;
            p.op->_scene = LoadScene(p.buildIndex, &error);
            p.op->_failed = p.op->_scene == nullptr;
            if (p.op->_failed) Log::Error("Scene {} not loaded: {}", p.buildIndex, error);
        }
        // Set after a failed load as well, so done does not imply that a scene exists.
        p.op->_done = true;
    }
}

void SceneManager::Unload(Scene* scene) {
    auto it = std::find_if(_loaded.begin(), _loaded.end(), [scene](const auto& s) { return s.get() == scene; });
    if (it == _loaded.end()) return;
    // The scene is unlisted and loses its active role before its objects are torn down, so
    // teardown code that asks for the active scene gets the first remaining one, or null.
    std::unique_ptr<Scene> owned = std::move(*it);
    _loaded.erase(it);
    GameObject::NoteHierarchyChange();
    if (_active == scene) _active = _loaded.empty() ? nullptr : _loaded.front().get();
    owned->_loaded = false;
    owned.reset();  // tears its objects down
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // The whole tree moves, even when a deep child is passed, because only roots belong to a
    // scene.
    GameObject* root = object->Root();
    Scene* from = root->GetScene();
    if (!from || from == _surviving.get()) return;
    std::unique_ptr<GameObject> owned = root->DetachFromParent();
    // InsertRoot leaves activation alone, so the move itself does not run Awake or OnEnable.
    if (owned) _surviving->InsertRoot(std::move(owned));
}

void SceneManager::UnloadAll() {
    _pending.clear();
    while (!_loaded.empty()) Unload(_loaded.back().get());
    if (_surviving) {
        // The roots are moved to a local list so teardown cannot disturb the vector being walked.
        // They are deleted when this block ends, after all of them are torn down; the surviving
        // scene itself stays, empty.
        auto roots = std::move(_surviving->_roots);
        _surviving->_roots.clear();
        GameObject::NoteHierarchyChange();
        if (Engine::HasCurrent()) {
            for (auto& r : roots) Engine::Current().World().TearDown(*r);
        }
    }
    _active = nullptr;
}

}  // namespace engine
