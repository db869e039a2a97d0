#include "engine/core/FieldCodec.h"

#include <charconv>

#include "engine/Engine.h"
#include "engine/core/Component.h"

namespace engine {

namespace {
bool ParseHex(std::string_view s, Color& out) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    unsigned bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
        auto r = std::from_chars(s.data() + 1 + i * 2, s.data() + 3 + i * 2, bytes[i], 16);
        if (r.ec != std::errc{} || r.ptr != s.data() + 3 + i * 2) return false;
    }
    out = Color::FromBytes(static_cast<std::uint8_t>(bytes[0]), static_cast<std::uint8_t>(bytes[1]),
                           static_cast<std::uint8_t>(bytes[2]), static_cast<std::uint8_t>(bytes[3]));
    return true;
}
}  // namespace

bool FieldCodec<Color>::Read(const Json& j, Color& out, ReadContext& ctx) {
    if (j.is_string() && ParseHex(j.get<std::string>(), out)) return true;
    float c[4] = {1, 1, 1, 1};
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        for (size_t i = 0; i < j.size(); ++i) {
            if (!detail::ToFloat(j[i], c[i])) return ctx.Fail("expected a colour: [r, g, b], [r, g, b, a] or \"#rrggbb\"");
        }
        out = Color(c[0], c[1], c[2], c[3]);
        return true;
    }
    return ctx.Fail("expected a colour: [r, g, b], [r, g, b, a] or \"#rrggbb\"");
}

bool ReadFields(const TypeInfo& type, void* owner, const Json& fields, ReadContext& ctx) {
    if (!fields.is_object()) return ctx.Fail("expected an object of fields");
    bool ok = true;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        PathScope scope(ctx, it.key());
        const FieldInfo* field = type.FindField(it.key());
        if (!field) {
            ok = ctx.Fail(fmt::format("\"{}\" has no field \"{}\"", type.name, it.key()));
            continue;
        }
        ok = field->read(owner, it.value(), ctx) && ok;
    }
    return ok;
}

bool RunChecks(const TypeInfo& type, const void* owner, ReadContext& ctx) {
    bool ok = true;
    if (const TypeInfo* base = type.Base()) ok = RunChecks(*base, owner, ctx);
    for (const auto& check : type.checks) ok = check(owner, ctx) && ok;
    return ok;
}

Json WriteFields(const TypeInfo& type, const void* owner, WriteContext& ctx) {
    Json out = Json::object();
    type.ForEachField([&](const TypeInfo&, const FieldInfo& f) {
        if (f.write) out[f.name] = f.write(owner, ctx);
    });
    return out;
}

Json DescribeReference(const Object* object) {
    if (!object) return nullptr;
    if (const auto* go = dynamic_cast<const GameObject*>(object)) return go->HierarchyPath();
    if (const auto* c = dynamic_cast<const Component*>(object)) return c->GetGameObject().HierarchyPath();
    if (Engine::HasCurrent()) {
        std::string path = Engine::Current().Assets().PathOf(object);
        if (!path.empty()) return path;
    }
    return object->Name().empty() ? Json(object->TypeName()) : Json(object->Name());
}

bool ResolveEventCall(GameObject& target, std::string_view method, Event::PersistentCall& call, std::string& error) {
    std::string_view typeName;
    std::string_view methodName = method;
    if (const size_t dot = method.rfind('.'); dot != std::string_view::npos) {
        typeName = method.substr(0, dot);
        methodName = method.substr(dot + 1);
    }
    if (typeName == "GameObject") {
        if (const TypeInfo* goType = TypeRegistry::Instance().Find("GameObject")) {
            if (const MethodInfo* m = goType->FindMethod(methodName)) {
                call.target = &target;
                call.method = m;
                return true;
            }
        }
        error = fmt::format("GameObject has no method \"{}\"", methodName);
        return false;
    }
    const TypeInfo* wanted = typeName.empty() ? nullptr : TypeRegistry::Instance().Find(typeName);
    if (!typeName.empty() && !wanted) {
        error = fmt::format("unknown type \"{}\"", typeName);
        return false;
    }
    for (const auto& c : target.Components()) {
        const TypeInfo* t = c->Type();
        if (!t || (wanted && !t->IsA(*wanted))) continue;
        if (const MethodInfo* m = t->FindMethod(methodName)) {
            call.target = c.get();
            call.method = m;
            return true;
        }
    }
    error = fmt::format("\"{}\" has no component with a method \"{}\"", target.Name(), method);
    return false;
}

bool FieldCodec<Event>::Read(const Json& j, Event& out, ReadContext& ctx) {
    out = Event();
    if (j.is_null()) return true;
    if (!j.is_array()) return ctx.Fail("expected an array of calls [{\"target\": id, \"method\": \"Type.Method\"}]");
    out.PersistentCalls().resize(j.size());
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
        PathScope scope(ctx, i);
        const Json& call = j[i];
        if (!call.is_object() || !call.contains("target") || !call["target"].is_string() || !call.contains("method") ||
            !call["method"].is_string()) {
            ok = ctx.Fail("expected {\"target\": id, \"method\": \"Type.Method\", \"arg\": value}");
            continue;
        }
        std::string target = call["target"].get<std::string>();
        std::string method = call["method"].get<std::string>();
        out.PersistentCalls()[i].arg = call.value("arg", Json());
        Event::PersistentCall* slot = &out.PersistentCalls()[i];
        ctx.Defer([slot, target, method](ReadContext& c) {
            GameObject* go = c.FindId(target);
            if (!go) return c.Fail(fmt::format("no object with id \"{}\" in this file", target));
            std::string error;
            if (!ResolveEventCall(*go, method, *slot, error)) return c.Fail(error);
            return true;
        });
    }
    return ok;
}

Json FieldCodec<Event>::Write(const Event& v) {
    Json a = Json::array();
    for (const auto& call : v.PersistentCalls()) {
        a.push_back({{"target", DescribeReference(call.target.Get())},
                     {"method", call.method ? call.method->name : std::string()}});
    }
    return a;
}

}  // namespace engine
