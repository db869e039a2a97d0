/*
 * Owns the info of every registered type and finds it by name or C++ type. A registrar calls Add
 * first and then fills in fields and methods through the returned reference. Queries on a type
 * walk from it up through its bases, which are looked up in the registry on first use.
 */
#include "engine/core/TypeRegistry.h"

namespace engine {

const TypeInfo* TypeInfo::Base() const {
    // Resolved late because static initialisers in different source files run in no fixed order,
    // so a base may register after its derived type. A miss is cached too, so ask only once
    // registration is complete.
    if (!baseResolved) {
        base = baseType == std::type_index(typeid(void)) ? nullptr : TypeRegistry::Instance().Find(baseType);
        baseResolved = true;
    }
    return base;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->Base()) {
        if (t == &other) return true;
    }
    return false;
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const TypeInfo* t = this; t; t = t->Base()) {
        for (const auto& f : t->fields) {
            if (f.name == fieldName) return &f;
        }
    }
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
    for (const TypeInfo* t = this; t; t = t->Base()) {
        for (const auto& m : t->methods) {
            if (m.name == methodName) return &m;
        }
    }
    return nullptr;
}

void TypeInfo::ForEachField(const std::function<void(const TypeInfo&, const FieldInfo&)>& fn) const {
    if (const TypeInfo* b = Base()) b->ForEachField(fn);
    for (const auto& f : fields) fn(*this, f);
}

// Built on first call, so registrars can use it during static initialisation.
TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::Add(TypeInfo info) {
    // Held by pointer so the maps and the returned reference stay valid as _types grows. A
    // repeated name redirects the lookup, but the earlier info stays in All().
    auto owned = std::make_unique<TypeInfo>(std::move(info));
    TypeInfo* raw = owned.get();
    _byName[raw->name] = raw;
    _byType[raw->cppType] = raw;
    _types.push_back(std::move(owned));
    return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = _byName.find(std::string(name));
    return it == _byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = _byType.find(type);
    return it == _byType.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    out.reserve(_types.size());
    for (const auto& t : _types) out.push_back(t.get());
    return out;
}

}  // namespace engine
