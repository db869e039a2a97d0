#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class AssetDatabase;
class GameObject;
class ReadContext;
class RemapTable;
class Scene;

// Builds game objects from content JSON and copies object trees.
//
// Object entry:
//   {"name": "Tent", "id": "tent", "active": true, "layer": "Default",
//    "transform": {"position": [x,y,z], "rotation": [ex,ey,ez], "scale": [x,y,z]},
//    "rect": {RectTransform fields},
//    "components": [{"type": "Tent", "enabled": true, "fields": {...}}],
//    "children": [object entries]}
// Template instance entry (a copy of a template with changes):
//   {"template": "templates/Tent.json", "name": ..., "id": ..., "active": ..., "layer": ...,
//    "transform": {...}, "rect": {...},
//    "overrides": [{"path": "Model/Body", "active": false,
//                   "component": "MeshRenderer", "fields": {...}}],
//    "components": [extra components], "children": [extra children]}
// References in fields: {"ref": id} (an object of this file; "child": "A/B" goes deeper),
// {"template": path}, {"asset": path}, or null. A reference to a component takes the object's
// first component of the field's type, or with "component": "TypeName" the first component of
// that registered type (or a type derived from it), as a Ref<Component> field needs.
// Scene file: {"objects": [entries]}.  Template file: {"object": entry}.
// Data asset file: {"type": "Stat", "fields": {...}}.
//
// Limits (see ContentJson.h): object entries nest at most kMaxObjectDepth deep, counting the
// levels a template instance brings. Each component's type checks (TypeBuilder::Check) run once
// its fields are read (again after an override changes them); the scene checks run on the whole
// scene once every reference is resolved. Any failure refuses the scene.
class ContentBuilder {
public:
    // A rule a whole scene must keep (the roots are detached and not yet active). `buildIndex`
    // is the scene's place in the build list, or -1 for a scene outside it. Reports each fault
    // through ctx.Fail and returns false. Registered from static initialisers.
    using SceneCheck = std::function<bool(const std::vector<const GameObject*>& roots, int buildIndex, ReadContext& ctx)>;
    static void AddSceneCheck(SceneCheck check);

    // A detached tree for one entry; null when the entry is broken (errors in ctx).
    static std::unique_ptr<GameObject> BuildObject(const nlohmann::json& entry, ReadContext& ctx);
    // Builds every root of a scene file into `scene` (not activated).
    static bool BuildScene(const nlohmann::json& file, Scene& scene, ReadContext& ctx, int buildIndex = -1);
    // Reads the scene file at `path` (relative to the content root) into `scene`; on failure
    // `error` holds every problem found, one per line.
    static bool BuildSceneFile(AssetDatabase& assets, const std::string& path, Scene& scene, std::string& error, int buildIndex = -1);

    // A detached deep copy of `original` whose references into the copied tree point at the
    // copy. Authored fields are copied; state that is not authored keeps its defaults.
    static std::unique_ptr<GameObject> Clone(const GameObject& original);

    // Adds a detached child to a detached parent.
    static void AddChild(GameObject& parent, std::unique_ptr<GameObject> child);

    // Levels of objects in the tree under `root`, root included; walks without recursion.
    static int TreeHeight(const GameObject& root);

private:
    static std::vector<SceneCheck>& SceneChecks();
    static std::unique_ptr<GameObject> CloneTree(const GameObject& original, RemapTable& table);
    static void RemapTree(GameObject& copy, const RemapTable& table);
    static bool ApplyEntry(GameObject& object, const nlohmann::json& entry, ReadContext& ctx, bool isInstance);
    static bool ReadComponent(GameObject& object, const nlohmann::json& entry, ReadContext& ctx);
    static bool ApplyOverride(GameObject& root, const nlohmann::json& entry, ReadContext& ctx);
};

}  // namespace engine
