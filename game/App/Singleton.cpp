/*
 * Derives the short type name that Singleton gives to the object it creates, from the type
 * registry or else from the demangled C++ name.
 */
#include "App/Singleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeindex>

#include "engine/core/TypeRegistry.h"

namespace SingletonDetail {

std::string SimpleTypeName(const std::type_info& type) {
    std::string name;
    if (const engine::TypeInfo* info = engine::TypeRegistry::Instance().Find(std::type_index(type))) {
        name = info->name;
    } else {
        int status = 0;
        char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
        name = (status == 0 && demangled != nullptr) ? demangled : type.name();
        std::free(demangled);
    }
    // Either separator ends a segment: "Velt::App::Foo" is cut after its last colon, giving "Foo".
    const auto dot = name.find_last_of(".:");
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

}  // namespace SingletonDetail
