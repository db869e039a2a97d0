#pragma once

#include <nlohmann/json.hpp>

namespace engine {

class Engine;

// The state dump of a run (see the README's report format): the engine's part. The game adds
// its own keys through Application::AddReportProvider.
class Report {
public:
    // frames, gameTime, scenes, activeScene, log, objects and sceneObjects.
    static nlohmann::json Build(Engine& engine);
    // Every active object: path, scene, component types, world position, registered fields, and
    // the extras that drawing components add (screen point, text, interactable, fill).
    static nlohmann::json Objects(Engine& engine);
    // Per scene (the loaded ones and "DontDestroyOnLoad"), every object active or not:
    // {"objects": count, "components": {type name: count}}.
    static nlohmann::json SceneObjects(Engine& engine);

    // Extra keys for one object (set by the modules that know them: UI texts, buttons...).
    using ObjectExtras = void (*)(const class GameObject& object, nlohmann::json& entry);
    static void AddObjectExtras(ObjectExtras extras);
};

}  // namespace engine
