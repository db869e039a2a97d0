#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Object;
class ReadContext;
class WriteContext;
class RemapTable;

// One authored field of a component, data asset or record. `owner` points at the declaring
// type's object (for components and assets: the Object; for records: the record itself).
struct FieldInfo {
    std::string name;
    std::function<bool(void* owner, const nlohmann::json& value, ReadContext& ctx)> read;
    std::function<nlohmann::json(const void* owner, WriteContext& ctx)> write;
    std::function<void(const void* from, void* to)> copy;
    std::function<void(void* owner, const RemapTable& table)> remap;
};

enum class MethodArg { None, Bool, Int, Float, String };

// A method that authored events (a button's click, a tap target's action) can call.
struct MethodInfo {
    std::string name;
    MethodArg arg = MethodArg::None;
    std::function<void(Object& target, const nlohmann::json& arg)> invoke;
};

enum class TypeKind { Component, DataAsset, Record };

struct TypeInfo {
    std::string name;
    TypeKind kind = TypeKind::Component;
    std::type_index cppType = typeid(void);
    std::type_index baseType = typeid(void);
    std::function<std::unique_ptr<Object>()> create;  // null for abstract types and records
    std::vector<FieldInfo> fields;                    // declared by this type only
    std::vector<MethodInfo> methods;                  // declared by this type only
    // Limits the loaded values must keep (declared by this type only; bases run theirs too):
    // reports each fault through ctx.Fail and returns false. See TypeBuilder::Check.
    std::vector<std::function<bool(const void* owner, ReadContext& ctx)>> checks;

    // The registered base, or null.
    [[nodiscard]] const TypeInfo* Base() const;
    [[nodiscard]] bool IsA(const TypeInfo& other) const;
    // Searches this type, then its bases.
    [[nodiscard]] const FieldInfo* FindField(std::string_view fieldName) const;
    [[nodiscard]] const MethodInfo* FindMethod(std::string_view methodName) const;
    // Every field, base types' first, with the declaring type's info.
    void ForEachField(const std::function<void(const TypeInfo& declaring, const FieldInfo&)>& fn) const;

    mutable const TypeInfo* base = nullptr;
    mutable bool baseResolved = false;
};

// All registered types, by name and by C++ type. Types register from static initialisers in
// their own source files (see SF_REGISTER_*), so the registry is complete before main runs.
class TypeRegistry {
public:
    static TypeRegistry& Instance();

    TypeInfo& Add(TypeInfo info);
    [[nodiscard]] const TypeInfo* Find(std::string_view name) const;
    [[nodiscard]] const TypeInfo* Find(std::type_index type) const;
    template <class T>
    [[nodiscard]] const TypeInfo* Of() const {
        return Find(std::type_index(typeid(T)));
    }
    [[nodiscard]] std::vector<const TypeInfo*> All() const;

private:
    std::vector<std::unique_ptr<TypeInfo>> _types;
    std::unordered_map<std::string, TypeInfo*> _byName;
    std::unordered_map<std::type_index, TypeInfo*> _byType;
};

// Cast helpers between a field owner pointer and its declaring type.
template <class T>
inline void* OwnerPointer(T& object) {
    if constexpr (std::is_base_of_v<Object, T>) {
        return static_cast<Object*>(&object);
    } else {
        return &object;
    }
}
template <class T>
inline T& OwnerCast(void* owner) {
    if constexpr (std::is_base_of_v<Object, T>) {
        return static_cast<T&>(*static_cast<Object*>(owner));
    } else {
        return *static_cast<T*>(owner);
    }
}
template <class T>
inline const T& OwnerCast(const void* owner) {
    if constexpr (std::is_base_of_v<Object, T>) {
        return static_cast<const T&>(*static_cast<const Object*>(owner));
    } else {
        return *static_cast<const T*>(owner);
    }
}

}  // namespace engine
