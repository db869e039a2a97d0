#include "engine/core/Find.h"

#include "engine/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {

namespace {
bool VisitTree(GameObject& go, bool includeInactive, const std::function<bool(GameObject&)>& fn) {
    if (!includeInactive && !go.ActiveSelf()) return true;
    if (!fn(go)) return false;
    for (size_t i = 0; i < go.Children().size(); ++i) {
        if (!VisitTree(*go.Children()[i], includeInactive, fn)) return false;
    }
    return true;
}

bool VisitScene(const Scene& scene, bool includeInactive, const std::function<bool(GameObject&)>& fn) {
    for (size_t i = 0; i < scene.Roots().size(); ++i) {
        if (!VisitTree(*scene.Roots()[i], includeInactive, fn)) return false;
    }
    return true;
}
}  // namespace

void VisitObjects(bool includeInactive, const std::function<bool(GameObject&)>& fn) {
    if (!Engine::HasCurrent()) return;
    SceneManager& scenes = Engine::Current().Scenes();
    for (const auto& scene : scenes.LoadedScenes()) {
        if (!VisitScene(*scene, includeInactive, fn)) return;
    }
    VisitScene(scenes.SurvivingScene(), includeInactive, fn);
}

GameObject* FindObject(std::string_view nameOrPath, bool includeInactive) {
    GameObject* found = nullptr;
    const bool isPath = nameOrPath.find('/') != std::string_view::npos;
    VisitObjects(includeInactive, [&](GameObject& go) {
        if (isPath ? go.HierarchyPath() == nameOrPath : go.Name() == nameOrPath) {
            found = &go;
            return false;
        }
        return true;
    });
    return found;
}

}  // namespace engine
