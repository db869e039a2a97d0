#pragma once

#include <string>
#include <type_traits>

#include "engine/core/FieldCodec.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class Component;
class DataAsset;

// Declares a type's authored fields and bindable methods, in its static Reflect:
//
//   void Building::Reflect(engine::TypeBuilder<Building>& type) {
//       type.Field("_saveIndex", &Building::_saveIndex)
//           .Field("_purchasePrice", &Building::_purchasePrice);
//   }
//   void Harvester::Reflect(engine::TypeBuilder<Harvester>& type) {
//       type.Field("_name", &Harvester::_name).Method("TapCallBack", &Harvester::TapCallBack);
//   }
//   SF_REGISTER_COMPONENT(Harvester, "Harvester", UnlockableBuilding);
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : _info(info) {}

    template <class Owner, class V>
        requires std::is_base_of_v<Owner, T>
    TypeBuilder& Field(std::string name, V Owner::* member) {
        _info.fields.push_back(MakeField<T>(std::move(name), static_cast<V T::*>(member)));
        return *this;
    }
    // Another JSON name that loads into an existing field (renamed fields keep loading).
    TypeBuilder& Alias(std::string alias, std::string_view field) {
        for (const auto& f : _info.fields) {
            if (f.name == field) {
                FieldInfo copy = f;
                copy.name = std::move(alias);
                // Loads only: reports, copies and remaps go through the field itself.
                copy.write = nullptr;
                copy.copy = nullptr;
                copy.remap = nullptr;
                _info.fields.push_back(std::move(copy));
                break;
            }
        }
        return *this;
    }

    // A rule the loaded values must keep, for what the code relies on beyond a field's type
    // (ranges, table sizes). Runs whenever content sets the fields; a failure refuses the file:
    //   type.Check([](const Tent& t, engine::ReadContext& ctx) { return t._x > 0 || ctx.FailAt("_x", "..."); });
    template <class F>
    TypeBuilder& Check(F check) {
        _info.checks.push_back([check](const void* owner, ReadContext& ctx) -> bool {
            return check(OwnerCast<T>(owner), ctx);
        });
        return *this;
    }

    template <class Owner>
        requires std::is_base_of_v<Owner, T>
    TypeBuilder& Method(std::string name, void (Owner::*method)()) {
        _info.methods.push_back({std::move(name), MethodArg::None, [method](Object& o, const Json&) {
                                     (static_cast<T&>(o).*method)();
                                 }});
        return *this;
    }
    template <class Owner>
        requires std::is_base_of_v<Owner, T>
    TypeBuilder& Method(std::string name, void (Owner::*method)(bool)) {
        _info.methods.push_back({std::move(name), MethodArg::Bool, [method](Object& o, const Json& a) {
                                     (static_cast<T&>(o).*method)(a.is_boolean() ? a.get<bool>() : false);
                                 }});
        return *this;
    }
    template <class Owner>
        requires std::is_base_of_v<Owner, T>
    TypeBuilder& Method(std::string name, void (Owner::*method)(int)) {
        _info.methods.push_back({std::move(name), MethodArg::Int, [method](Object& o, const Json& a) {
                                     int value = 0;
                                     if (!detail::ToInteger(a, value)) value = 0;
                                     (static_cast<T&>(o).*method)(value);
                                 }});
        return *this;
    }
    template <class Owner>
        requires std::is_base_of_v<Owner, T>
    TypeBuilder& Method(std::string name, void (Owner::*method)(float)) {
        _info.methods.push_back({std::move(name), MethodArg::Float, [method](Object& o, const Json& a) {
                                     float value = 0.0f;
                                     if (!detail::ToFloat(a, value)) value = 0.0f;
                                     (static_cast<T&>(o).*method)(value);
                                 }});
        return *this;
    }

private:
    TypeInfo& _info;
};

template <class T, class Base>
struct TypeRegistrar {
    TypeRegistrar(const char* name, TypeKind kind) {
        static_assert(std::is_base_of_v<Base, T>);
        TypeInfo info;
        info.name = name;
        info.kind = kind;
        info.cppType = typeid(T);
        info.baseType = typeid(Base);
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            info.create = [] { return std::unique_ptr<Object>(new T()); };
        }
        TypeInfo& added = TypeRegistry::Instance().Add(std::move(info));
        TypeBuilder<T> builder(added);
        if constexpr (requires { T::Reflect(builder); }) {
            T::Reflect(builder);
        }
    }
};

}  // namespace engine

#define SF_CONCAT_INNER(a, b) a##b
#define SF_CONCAT(a, b) SF_CONCAT_INNER(a, b)
// Registers a component type (abstract types register too: they get no factory). Several
// registrations may share a line (macros that register a type with its bases do).
#define SF_REGISTER_COMPONENT(Type, Name, Base)                                                 \
    static const ::engine::TypeRegistrar<Type, Base> SF_CONCAT(sfTypeRegistrar_, __COUNTER__){ \
        Name, ::engine::TypeKind::Component}
// Registers a data asset type.
#define SF_REGISTER_ASSET(Type, Name, Base)                                                     \
    static const ::engine::TypeRegistrar<Type, Base> SF_CONCAT(sfTypeRegistrar_, __COUNTER__){ \
        Name, ::engine::TypeKind::DataAsset}
