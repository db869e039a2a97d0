#include "engine/app/Report.h"

#include <vector>

#include "engine/Engine.h"
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Find.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/services/Log.h"
#include "engine/time/GameClock.h"

namespace engine {

namespace {
std::vector<Report::ObjectExtras>& Extras() {
    static std::vector<Report::ObjectExtras> extras;
    return extras;
}
}  // namespace

void Report::AddObjectExtras(ObjectExtras extras) { Extras().push_back(extras); }

nlohmann::json Report::Build(Engine& engine) {
    nlohmann::json r;
    r["frames"] = engine.Clock().FrameCount();
    r["gameTime"] = engine.Clock().Time();
    nlohmann::json scenes = nlohmann::json::array();
    for (const auto& s : engine.Scenes().LoadedScenes()) scenes.push_back(s->Name());
    r["scenes"] = scenes;
    Scene* active = engine.Scenes().GetActiveScene();
    r["activeScene"] = active ? nlohmann::json(active->Name()) : nlohmann::json(nullptr);
    // Keys the game fills in; null until it does.
    for (const char* key : {"level", "spice", "metal", "canvas", "openPopup"}) r[key] = nullptr;
    nlohmann::json log = nlohmann::json::array();
    for (const auto& line : Log::Lines()) log.push_back({{"level", LogLevelName(line.level)}, {"text", line.text}});
    r["log"] = log;
    r["timeline"] = nlohmann::json::array();
    r["objects"] = Objects(engine);
    return r;
}

nlohmann::json Report::Objects(Engine&) {
    nlohmann::json objects = nlohmann::json::array();
    WriteContext ctx;
    VisitObjects(false, [&](GameObject& go) {
        nlohmann::json entry;
        entry["path"] = go.HierarchyPath();
        nlohmann::json types = nlohmann::json::array();
        nlohmann::json fields = nlohmann::json::object();
        for (const auto& c : go.Components()) {
            const std::string name = c->TypeName();
            types.push_back(name);
            if (c.get() == &go.GetTransform()) continue;
            if (const TypeInfo* t = c->Type()) {
                nlohmann::json f = WriteFields(*t, static_cast<const Object*>(c.get()), ctx);
                if (!f.empty()) fields[name] = std::move(f);
            }
        }
        entry["components"] = types;
        const Vector3 p = go.GetTransform().Position();
        entry["position"] = {p.x, p.y, p.z};
        entry["fields"] = fields;
        for (auto extras : Extras()) extras(go, entry);
        objects.push_back(std::move(entry));
        return true;
    });
    return objects;
}

}  // namespace engine
