#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

// A non-owning handle to an engine object. It reads as empty once the object has been
// deleted (at the end of the frame of its Destroy, or when its scene unloads) and never
// dangles. This is the engine's liveness test: `if (ref)`.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
    Ref(T* object)          // NOLINT(google-explicit-constructor)
        : _liveness(object ? static_cast<const Object*>(object)->LivenessToken() : nullptr), _object(object) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other)  // NOLINT(google-explicit-constructor)
        : Ref(static_cast<T*>(other.Get())) {}

    // The object, or null when it was never set or has been deleted.
    [[nodiscard]] T* Get() const { return (_liveness && _liveness->object) ? _object : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    void Reset() {
        _liveness.reset();
        _object = nullptr;
    }

    // A ref to the same object seen as U, empty when it is not a U.
    template <class U>
    [[nodiscard]] Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    std::shared_ptr<detail::Liveness> _liveness;
    T* _object = nullptr;
};

}  // namespace engine
