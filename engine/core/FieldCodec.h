#pragma once

// How authored values are read from JSON, shown in reports, copied by Instantiate and
// remapped into the copy. One FieldCodec per value type.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/content/AssetDatabase.h"
#include "engine/content/ReadContext.h"
#include "engine/core/Color.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

using Json = nlohmann::json;

template <class T>
concept RegisteredEnum = std::is_enum_v<T> && requires { EnumNames<T>::values; };

template <class T>
struct RecordBuilder;
template <class T>
concept Record = !std::is_base_of_v<Object, T> && requires(RecordBuilder<T>& b) { T::Reflect(b); };

// Describes a reference for reports: the hierarchy path of an object, the path of an asset.
Json DescribeReference(const Object* object);
// Resolves a method name ("Type.Method" or "Method") on an object's components for events.
bool ResolveEventCall(GameObject& target, std::string_view method, Event::PersistentCall& call, std::string& error);

template <class V>
struct FieldCodec {
    static_assert(sizeof(V) == 0, "no FieldCodec for this field type");
};

template <class V>
struct CopyByAssignment {
    static void Copy(const V& from, V& to) { to = from; }
    static void Remap(V&, const RemapTable&) {}
};

template <>
struct FieldCodec<bool> : CopyByAssignment<bool> {
    static bool Read(const Json& j, bool& out, ReadContext& ctx) {
        if (!j.is_boolean()) return ctx.Fail("expected a boolean");
        out = j.get<bool>();
        return true;
    }
    static Json Write(const bool& v) { return v; }
};

namespace detail {
// The JSON number as an I when it is a whole number within I's range. Floats count when whole
// (authors write 3.0), and every conversion is range-checked first: 1e300 or 2^64 - 1 never
// wraps into a small value.
template <class I>
bool ToInteger(const Json& j, I& out) {
    using Limits = std::numeric_limits<I>;
    if (j.is_number_unsigned()) {
        const unsigned long long v = j.get<unsigned long long>();
        if (v > static_cast<unsigned long long>(Limits::max())) return false;
        out = static_cast<I>(v);
        return true;
    }
    if (j.is_number_integer()) {
        const long long v = j.get<long long>();
        if (v < 0 ? (!std::is_signed_v<I> || v < static_cast<long long>(Limits::min()))
                  : static_cast<unsigned long long>(v) > static_cast<unsigned long long>(Limits::max())) {
            return false;
        }
        out = static_cast<I>(v);
        return true;
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        const double upper = std::ldexp(1.0, Limits::digits);  // exclusive
        const double lower = std::is_signed_v<I> ? -upper : 0.0;
        if (!std::isfinite(d) || d != std::floor(d) || d < lower || d >= upper) return false;
        out = static_cast<I>(d);
        return true;
    }
    return false;
}

// The JSON number as a float when it is finite and within float's range.
inline bool ToFloat(const Json& j, float& out) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}
}  // namespace detail

template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
struct FieldCodec<I> : CopyByAssignment<I> {
    static bool Read(const Json& j, I& out, ReadContext& ctx) {
        if (detail::ToInteger(j, out)) return true;
        if (j.is_number()) {
            const bool whole = !j.is_number_float() || j.get<double>() == std::floor(j.get<double>());
            if (whole) return ctx.Fail(fmt::format("integer out of range {}..{}", std::numeric_limits<I>::min(), std::numeric_limits<I>::max()));
        }
        return ctx.Fail(std::is_signed_v<I> ? "expected an integer" : "expected a non-negative integer");
    }
    static Json Write(const I& v) { return v; }
};

template <class F>
    requires std::is_floating_point_v<F>
struct FieldCodec<F> : CopyByAssignment<F> {
    static bool Read(const Json& j, F& out, ReadContext& ctx) {
        if (!j.is_number()) return ctx.Fail("expected a number");
        const double d = j.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<F>::max())) {
            return ctx.Fail("number out of range");
        }
        out = static_cast<F>(d);
        return true;
    }
    static Json Write(const F& v) { return v; }
};

template <>
struct FieldCodec<std::string> : CopyByAssignment<std::string> {
    static bool Read(const Json& j, std::string& out, ReadContext& ctx) {
        if (j.is_null()) {
            out.clear();
            return true;
        }
        if (!j.is_string()) return ctx.Fail("expected a string");
        out = j.get<std::string>();
        return true;
    }
    static Json Write(const std::string& v) { return v; }
};

template <RegisteredEnum E>
struct FieldCodec<E> : CopyByAssignment<E> {
    static bool Read(const Json& j, E& out, ReadContext& ctx) {
        if (j.is_string()) {
            const auto name = j.get<std::string>();
            for (const auto& [n, v] : EnumNames<E>::values) {
                if (n == name) {
                    out = v;
                    return true;
                }
            }
        } else if (long long raw = 0; detail::ToInteger(j, raw)) {
            for (const auto& [n, v] : EnumNames<E>::values) {
                if (static_cast<long long>(v) == raw) {
                    out = v;
                    return true;
                }
            }
        }
        std::string names;
        for (const auto& [n, v] : EnumNames<E>::values) names += (names.empty() ? "" : ", ") + std::string(n);
        return ctx.Fail(fmt::format("expected one of {}", names));
    }
    static Json Write(const E& v) {
        for (const auto& [n, value] : EnumNames<E>::values) {
            if (value == v) return std::string(n);
        }
        return static_cast<long long>(v);
    }
};

namespace detail {
template <int N>
inline bool ReadFloats(const Json& j, float* out, int minCount, ReadContext& ctx, std::string_view what) {
    if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > N) {
        return ctx.Fail(fmt::format("expected {}", what));
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return ctx.Fail(fmt::format("expected {}", what));
        if (!ToFloat(j[i], out[i])) return ctx.Fail(fmt::format("number out of range in {}", what));
    }
    return true;
}
}  // namespace detail

template <>
struct FieldCodec<Vector2> : CopyByAssignment<Vector2> {
    static bool Read(const Json& j, Vector2& out, ReadContext& ctx) {
        return detail::ReadFloats<2>(j, &out.x, 2, ctx, "an array of 2 numbers");
    }
    static Json Write(const Vector2& v) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Vector3> : CopyByAssignment<Vector3> {
    static bool Read(const Json& j, Vector3& out, ReadContext& ctx) {
        return detail::ReadFloats<3>(j, &out.x, 3, ctx, "an array of 3 numbers");
    }
    static Json Write(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldCodec<Vector4> : CopyByAssignment<Vector4> {
    static bool Read(const Json& j, Vector4& out, ReadContext& ctx) {
        return detail::ReadFloats<4>(j, &out.x, 4, ctx, "an array of 4 numbers");
    }
    static Json Write(const Vector4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
};
// Rotations are authored as Euler angles in degrees.
template <>
struct FieldCodec<Quaternion> : CopyByAssignment<Quaternion> {
    static bool Read(const Json& j, Quaternion& out, ReadContext& ctx) {
        Vector3 e{0.0f};
        if (!detail::ReadFloats<3>(j, &e.x, 3, ctx, "Euler angles in degrees [x, y, z]")) return false;
        out = EulerDegrees(e);
        return true;
    }
    static Json Write(const Quaternion& q) { return FieldCodec<Vector3>::Write(ToEulerDegrees(q)); }
};
template <>
struct FieldCodec<Color> : CopyByAssignment<Color> {
    static bool Read(const Json& j, Color& out, ReadContext& ctx);
    static Json Write(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
};

// What a reference field may point at, given a game object or an asset.
template <class T>
struct RefTarget {
    static T* FromObject(GameObject* go) {
        if (!go) return nullptr;
        if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Object>) {
            return go;
        } else if constexpr (std::is_base_of_v<Component, T>) {
            return go->GetComponent<T>();
        } else if constexpr (std::is_polymorphic_v<T>) {
            // Interfaces implemented by components.
            for (const auto& c : go->Components()) {
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
            }
            return nullptr;
        } else {
            return nullptr;
        }
    }
    // The first component of `go` whose registered type is `typeName` or derives from it, when
    // it is a T. This is how a reference of a base type (Ref<Component>) names the component it
    // means: {"template": path, "component": "IncomeTextController"}.
    static T* FromObject(GameObject* go, std::string_view typeName) {
        if constexpr (std::is_base_of_v<Component, T> || std::is_same_v<T, Object>) {
            const TypeInfo* wanted = TypeRegistry::Instance().Find(typeName);
            if (!go || !wanted) return nullptr;
            for (const auto& c : go->Components()) {
                const TypeInfo* type = c->Type();
                if (type && type->IsA(*wanted)) {
                    if (auto* t = dynamic_cast<T*>(c.get())) return t;
                }
            }
            return nullptr;
        } else {
            return nullptr;
        }
    }
    static T* FromObject(GameObject* go, const std::string& typeName) {
        return typeName.empty() ? FromObject(go) : FromObject(go, std::string_view(typeName));
    }
};

template <class T>
struct FieldCodec<Ref<T>> {
    static bool Read(const Json& j, Ref<T>& out, ReadContext& ctx) {
        if (j.is_null()) {
            out.Reset();
            return true;
        }
        if (!j.is_object()) {
            return ctx.Fail("expected a reference: {\"ref\": id}, {\"template\": path}, {\"asset\": path} or null");
        }
        if (auto it = j.find("ref"); it != j.end()) {
            if (!it->is_string()) return ctx.FailAt("ref", "expected an object id");
            std::string id = it->template get<std::string>();
            std::string child = j.value("child", std::string{});
            std::string component;
            if (!ReadComponentName(j, component, ctx)) return false;
            ctx.Defer([&out, id, child, component](ReadContext& c) {
                GameObject* go = c.FindId(id);
                if (!go) return c.Fail(fmt::format("no object with id \"{}\" in this file", id));
                if (!child.empty()) {
                    GameObject* found = go->FindPath(child);
                    if (!found) return c.Fail(fmt::format("\"{}\" has no child \"{}\"", id, child));
                    go = found;
                }
                T* target = RefTarget<T>::FromObject(go, component);
                if (!target) {
                    return c.Fail(component.empty() ? fmt::format("object \"{}\" has no component of the expected type", id)
                                                    : fmt::format("object \"{}\" has no component \"{}\" of the expected type", id, component));
                }
                out = target;
                return true;
            });
            return true;
        }
        if (auto it = j.find("template"); it != j.end()) {
            if (!it->is_string()) return ctx.FailAt("template", "expected a template path");
            std::string error;
            GameObject* root = ctx.Assets() ? ctx.Assets()->LoadTemplate(it->template get<std::string>(), &error) : nullptr;
            if (!root) return ctx.Fail(error.empty() ? "template not found" : error);
            std::string component;
            if (!ReadComponentName(j, component, ctx)) return false;
            T* target = RefTarget<T>::FromObject(root, component);
            if (!target) {
                return ctx.Fail(component.empty() ? std::string("the template's root has no component of the expected type")
                                                  : fmt::format("the template's root has no component \"{}\" of the expected type", component));
            }
            out = target;
            return true;
        }
        if (auto it = j.find("asset"); it != j.end()) {
            if (!it->is_string()) return ctx.FailAt("asset", "expected an asset path");
            if constexpr (std::is_base_of_v<Object, T>) {
                std::string error;
                Object* asset = ctx.Assets() ? ctx.Assets()->Load(it->template get<std::string>(), &error) : nullptr;
                if (!asset) return ctx.Fail(error.empty() ? "asset not found" : error);
                T* target = dynamic_cast<T*>(asset);
                if (!target) return ctx.Fail(fmt::format("asset \"{}\" is not of the expected type", it->template get<std::string>()));
                out = target;
                return true;
            } else {
                return ctx.Fail("this field cannot hold an asset");
            }
        }
        return ctx.Fail("expected a reference: {\"ref\": id}, {\"template\": path}, {\"asset\": path} or null");
    }
    static Json Write(const Ref<T>& v) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return DescribeReference(v.Get());
        } else {
            return DescribeReference(dynamic_cast<const Object*>(v.Get()));
        }
    }
    static void Copy(const Ref<T>& from, Ref<T>& to) { to = from; }

    // The optional "component" key: the registered type of the component meant.
    static bool ReadComponentName(const Json& j, std::string& out, ReadContext& ctx) {
        auto it = j.find("component");
        if (it == j.end()) return true;
        if (!it->is_string()) return ctx.FailAt("component", "expected a component type name");
        out = it->template get<std::string>();
        if (!TypeRegistry::Instance().Find(out)) return ctx.FailAt("component", fmt::format("unknown component type \"{}\"", out));
        return true;
    }
    static void Remap(Ref<T>& v, const RemapTable& table) {
        if (T* original = v.Get()) {
            const void* key;
            if constexpr (std::is_base_of_v<Object, T>) {
                key = static_cast<const Object*>(original);
            } else {
                key = dynamic_cast<const Object*>(original);
            }
            if (void* copy = table.Find(key)) {
                Object* copyObject = static_cast<Object*>(copy);
                if constexpr (std::is_base_of_v<Object, T>) {
                    v = static_cast<T*>(copyObject);
                } else {
                    v = dynamic_cast<T*>(copyObject);
                }
            }
        }
    }
};

template <class V>
struct FieldCodec<std::vector<V>> {
    static bool Read(const Json& j, std::vector<V>& out, ReadContext& ctx) {
        if (!j.is_array()) return ctx.Fail("expected an array");
        // Sized first: deferred references keep the addresses of the elements.
        out.clear();
        out.resize(j.size());
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            PathScope scope(ctx, i);
            ok = FieldCodec<V>::Read(j[i], out[i], ctx) && ok;
        }
        return ok;
    }
    static Json Write(const std::vector<V>& v) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(FieldCodec<V>::Write(e));
        return a;
    }
    static void Copy(const std::vector<V>& from, std::vector<V>& to) {
        to.clear();
        to.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i) FieldCodec<V>::Copy(from[i], to[i]);
    }
    static void Remap(std::vector<V>& v, const RemapTable& table) {
        for (auto& e : v) FieldCodec<V>::Remap(e, table);
    }
};

template <>
struct FieldCodec<Event> {
    static bool Read(const Json& j, Event& out, ReadContext& ctx);
    static Json Write(const Event& v);
    static void Copy(const Event& from, Event& to) { to.CopyPersistentFrom(from); }
    static void Remap(Event& v, const RemapTable& table) {
        for (auto& call : v.PersistentCalls()) FieldCodec<Ref<Object>>::Remap(call.target, table);
    }
};

// Field access through a member pointer, for the builders below.
template <class Owner, class V>
FieldInfo MakeField(std::string name, V Owner::* member) {
    FieldInfo f;
    f.name = std::move(name);
    f.read = [member](void* owner, const Json& j, ReadContext& ctx) {
        return FieldCodec<V>::Read(j, OwnerCast<Owner>(owner).*member, ctx);
    };
    f.write = [member](const void* owner, WriteContext&) {
        return FieldCodec<V>::Write(OwnerCast<Owner>(owner).*member);
    };
    f.copy = [member](const void* from, void* to) {
        FieldCodec<V>::Copy(OwnerCast<Owner>(from).*member, OwnerCast<Owner>(to).*member);
    };
    f.remap = [member](void* owner, const RemapTable& table) {
        FieldCodec<V>::Remap(OwnerCast<Owner>(owner).*member, table);
    };
    return f;
}

// Fields of a plain record type (a struct listed inside components and assets).
template <class T>
struct RecordBuilder {
    TypeInfo& info;
    template <class V>
    RecordBuilder& Field(std::string name, V T::* member) {
        info.fields.push_back(MakeField<T>(std::move(name), member));
        return *this;
    }
    // Another JSON name that loads into an existing field (renamed fields).
    RecordBuilder& Alias(std::string alias, std::string_view field);
};

template <class T>
const TypeInfo& RecordType() {
    static const TypeInfo info = [] {
        TypeInfo t;
        t.kind = TypeKind::Record;
        t.name = typeid(T).name();
        t.cppType = typeid(T);
        RecordBuilder<T> b{t};
        T::Reflect(b);
        return t;
    }();
    return info;
}

// Reads a JSON object into the fields of `type` on `owner`; unknown keys are errors.
bool ReadFields(const TypeInfo& type, void* owner, const Json& fields, ReadContext& ctx);
// Runs the checks of `type` and its bases on `owner` (bases first); false when any fails.
bool RunChecks(const TypeInfo& type, const void* owner, ReadContext& ctx);
// Writes every field of `type` on `owner`.
Json WriteFields(const TypeInfo& type, const void* owner, WriteContext& ctx);

template <Record T>
struct FieldCodec<T> {
    static bool Read(const Json& j, T& out, ReadContext& ctx) {
        if (!j.is_object()) return ctx.Fail("expected an object");
        return ReadFields(RecordType<T>(), &out, j, ctx);
    }
    static Json Write(const T& v) {
        WriteContext ctx;
        return WriteFields(RecordType<T>(), &v, ctx);
    }
    static void Copy(const T& from, T& to) {
        RecordType<T>().ForEachField([&](const TypeInfo&, const FieldInfo& f) { f.copy(&from, &to); });
    }
    static void Remap(T& v, const RemapTable& table) {
        RecordType<T>().ForEachField([&](const TypeInfo&, const FieldInfo& f) { f.remap(&v, table); });
    }
};

}  // namespace engine
