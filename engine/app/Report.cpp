/*
 * Turns the state of a running engine into one JSON object. Build collects the clock, scene and
 * log data, then calls Objects and SceneObjects, which each walk the live objects separately.
 * Objects describes the active objects in depth and hands each finished entry to the registered
 * extras callbacks; SceneObjects only counts, with inactive objects included. The callbacks sit in
 * one process-wide list, so they affect only reports built after they were added.
 */
#include "engine/app/Report.h"

#include <map>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Find.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/services/Log.h"
#include "engine/render/Camera.h"
#include "engine/time/GameClock.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
// A function-local static is constructed on first use, so a registration made during static
// initialisation elsewhere still finds a constructed list.
std::vector<Report::ObjectExtras>& Extras() {
    static std::vector<Report::ObjectExtras> extras;
    return extras;
}
}  // namespace

// Nothing filters duplicates: a function added twice runs twice per object. Callbacks run in the
// order they were added, so a later one can overwrite a key of an earlier one.
void Report::AddObjectExtras(ObjectExtras extras) { Extras().push_back(extras); }

nlohmann::json Report::Build(Engine& engine) {
    nlohmann::json r;
    r["frames"] = engine.Clock().FrameCount();
    r["gameTime"] = engine.Clock().Time();
    nlohmann::json scenes = nlohmann::json::array();
    for (const auto& s : engine.Scenes().LoadedScenes()) scenes.push_back(s->Name());
    r["scenes"] = scenes;
    // With no active scene the key is still written, as an explicit null.
    Scene* active = engine.Scenes().GetActiveScene();
    r["activeScene"] = active ? nlohmann::json(active->Name()) : nlohmann::json(nullptr);
    // Keys the game fills in; null until it does.
    for (const char* key : {"level", "spice", "metal", "canvas", "openPopup"}) r[key] = nullptr;
    nlohmann::json log = nlohmann::json::array();
    for (const auto& line : Log::Lines()) log.push_back({{"level", LogLevelName(line.level)}, {"text", line.text}});
    r["log"] = log;
    r["timeline"] = nlohmann::json::array();
    r["objects"] = Objects(engine);
    r["sceneObjects"] = SceneObjects(engine);
    return r;
}

nlohmann::json Report::SceneObjects(Engine& engine) {
    struct Census {
        int objects = 0;
        std::map<std::string, int> components;
    };
    // Keyed by pointer, so objects that belong to no scene gather under the null key, which the
    // output loop drops.
    std::map<const Scene*, Census> byScene;
    // The bare subscript is there for its side effect: it creates a zero census, so a scene
    // without objects still appears with a count of 0.
    for (const auto& s : engine.Scenes().LoadedScenes()) byScene[s.get()];
    byScene[&engine.Scenes().SurvivingScene()];
    VisitObjects(true, [&](GameObject& go) {
        Census& census = byScene[go.GetScene()];
        ++census.objects;
        // Counts components rather than objects: one object with two components of the same type
        // adds 2 to that type and 1 to the object count.
        for (const auto& c : go.Components()) ++census.components[c->TypeName()];
        return true;
    });
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [scene, census] : byScene) {
        if (scene != nullptr) out[scene->Name()] = nlohmann::json{{"objects", census.objects}, {"components", census.components}};
    }
    return out;
}

namespace {
// Screen points in reference pixels (1080x1920, origin top-left), like scripts use.
nlohmann::json ReferencePoint(Vector2 bottomLeft) {
    // The y axis flips because the input has its origin at the bottom. On a 540x960 screen (270,
    // 240) becomes x = 270 * 1080 / 540 = 540 and y = 1920 - 240 * 1920 / 960 = 1440.
    const Vector2 screen = Canvas::ScreenSize();
    return {bottomLeft.x * 1080.0f / screen.x, 1920.0f - bottomLeft.y * 1920.0f / screen.y};
}

void AddDrawingExtras(const GameObject& go, nlohmann::json& entry, Camera* camera) {
    // Both conditions are needed for the UI route: a RectTransform with no Canvas at or above it
    // is projected through the camera like a world object. Without a camera such an object gets no
    // "screen" key.
    if (const auto* rect = dynamic_cast<const RectTransform*>(&go.GetTransform()); rect && go.GetComponentInParent<Canvas>()) {
        entry["screen"] = ReferencePoint(Canvas::InputRect(*rect).Center());
    } else if (camera) {
        const Vector3 s = camera->WorldToScreenPoint(go.GetTransform().Position());
        entry["screen"] = ReferencePoint({s.x, s.y});
    }
    if (const auto* text = go.GetComponent<Text>()) entry["text"] = text->GetText();
    if (const auto* selectable = go.GetComponent<Selectable>()) entry["interactable"] = selectable->Interactable();
    if (const auto* image = go.GetComponent<Image>(); image && image->ImageType() == ImageType::Filled) {
        entry["fill"] = image->FillAmount();
    }
}
}  // namespace

nlohmann::json Report::Objects(Engine&) {
    nlohmann::json objects = nlohmann::json::array();
    WriteContext ctx;
    Camera* camera = Camera::Main();
    // Layout is brought up to date once before the walk, because AddDrawingExtras reads canvas
    // rectangles for each UI object and would otherwise report stale positions.
    Canvas::ForceUpdateCanvases();
    VisitObjects(false, [&](GameObject& go) {
        nlohmann::json entry;
        entry["path"] = go.HierarchyPath();
        const Scene* scene = go.GetScene();
        entry["scene"] = scene != nullptr ? nlohmann::json(scene->Name()) : nlohmann::json(nullptr);
        nlohmann::json types = nlohmann::json::array();
        nlohmann::json fields = nlohmann::json::object();
        for (const auto& c : go.Components()) {
            const std::string name = c->TypeName();
            types.push_back(name);
            // The transform is listed among the types, but its fields are left out; the world
            // position is written separately below.
            if (c.get() == &go.GetTransform()) continue;
            // A component without type information still shows up by name in "components"; it just
            // contributes no fields.
            if (const TypeInfo* t = c->Type()) {
                nlohmann::json f = WriteFields(*t, static_cast<const Object*>(c.get()), ctx);
                if (!f.empty()) fields[name] = std::move(f);
            }
        }
        entry["components"] = types;
        const Vector3 p = go.GetTransform().Position();
        entry["position"] = {p.x, p.y, p.z};
        entry["fields"] = fields;
        AddDrawingExtras(go, entry, camera);
        // Runs after the built-in keys are in place, so a callback can read, extend or replace
        // them before the entry is stored.
        for (auto extras : Extras()) extras(go, entry);
        objects.push_back(std::move(entry));
        return true;
    });
    return objects;
}

}  // namespace engine
