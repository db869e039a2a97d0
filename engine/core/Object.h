#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Object;
struct TypeInfo;

namespace detail {
// Shared by an object and every Ref to it; cleared when the object is deleted, so a Ref can
// tell that its object is gone without ever touching freed memory.
struct Liveness {
    Object* object = nullptr;
};
}  // namespace detail

// Base of everything the engine hands out by reference: game objects, components and assets.
// Objects are not copyable; they are owned by their scene, their game object or the asset
// database, and reached elsewhere through Ref<T>.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    [[nodiscard]] const std::string& Name() const { return _name; }
    virtual void SetName(std::string name) { _name = std::move(name); }

    // Unique for the run, never reused.
    [[nodiscard]] std::uint64_t InstanceId() const { return _instanceId; }

    // The registered type of this object, or null for types that were never registered
    // (ad-hoc components in tests).
    [[nodiscard]] const TypeInfo* Type() const;
    // The registered type name, or the C++ type name when unregistered.
    [[nodiscard]] std::string TypeName() const;

    [[nodiscard]] const std::shared_ptr<detail::Liveness>& LivenessToken() const { return _liveness; }

    // Objects alive right now, of every kind (for leak checks: main thread only).
    [[nodiscard]] static std::size_t LiveCount();

private:
    std::string _name;
    std::uint64_t _instanceId;
    std::shared_ptr<detail::Liveness> _liveness;
    mutable const TypeInfo* _type = nullptr;
    mutable bool _typeLookedUp = false;
};

}  // namespace engine
