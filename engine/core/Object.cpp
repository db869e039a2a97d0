/*
 * Gives each object an id and a liveness record shared with its Refs; the destructor clears the
 * record, which is how they learn of the deletion.
 */
#include "engine/core/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {
std::uint64_t g_nextInstanceId = 1;
std::size_t g_liveObjects = 0;
}

Object::Object() : _instanceId(g_nextInstanceId++), _liveness(std::make_shared<detail::Liveness>()) {
    _liveness->object = this;
    ++g_liveObjects;
}

Object::~Object() {
    _liveness->object = nullptr;
    --g_liveObjects;
}

std::size_t Object::LiveCount() { return g_liveObjects; }

const TypeInfo* Object::Type() const {
    // The flag caches a null result too, so a type registered after the first call is not picked
    // up by this object.
    if (!_typeLookedUp) {
        _type = TypeRegistry::Instance().Find(std::type_index(typeid(*this)));
        _typeLookedUp = true;
    }
    return _type;
}

std::string Object::TypeName() const {
    if (const TypeInfo* t = Type()) return t->name;
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : typeid(*this).name();
    // __cxa_demangle allocates with malloc, and free accepts the null left by a failure.
    std::free(demangled);
    return name;
}

}  // namespace engine
