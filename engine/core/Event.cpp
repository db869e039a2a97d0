#include "engine/core/Event.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

void Event::Invoke() const {
    // Listeners may change the lists; run over copies.
    const auto persistent = _persistent;
    for (const auto& call : persistent) {
        if (Object* target = call.target.Get(); target && call.method) {
            call.method->invoke(*target, call.arg);
        }
    }
    const auto listeners = _listeners;
    for (const auto& l : listeners) {
        if (l) l();
    }
}

}  // namespace engine
