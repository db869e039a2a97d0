#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Ref.h"

namespace engine {

struct MethodInfo;

// An authored event (a button's click, a tap target's action): persistent calls set in the
// content (target object + registered method + optional argument), plus listeners added at
// run time. Invoke runs the persistent calls in order, then the listeners in order.
class Event {
public:
    struct PersistentCall {
        Ref<Object> target;
        const MethodInfo* method = nullptr;
        nlohmann::json arg;
    };

    // Each listener is kept in a block of its own, so that a raise runs over a snapshot of the
    // list without copying the listeners.
    void AddListener(std::function<void()> listener) {
        _listeners.push_back(std::make_shared<const std::function<void()>>(std::move(listener)));
    }
    // Removes the run-time listeners; authored calls stay.
    void RemoveAllListeners() { _listeners.clear(); }
    [[nodiscard]] size_t ListenerCount() const { return _listeners.size(); }

    void AddPersistentCall(PersistentCall call) { _persistent.push_back(std::move(call)); }
    [[nodiscard]] std::vector<PersistentCall>& PersistentCalls() { return _persistent; }
    [[nodiscard]] const std::vector<PersistentCall>& PersistentCalls() const { return _persistent; }

    // Runs over the lists as they were when the call began: what a call adds or removes counts
    // from the next raise, and a listener removed meanwhile still runs to its end. Calls whose
    // target has been destroyed are skipped. Allocates nothing once raises of the same nesting
    // depth have run before (the snapshots keep their room).
    void Invoke() const;

    // Copies only the authored calls, as a copy of the object in content would.
    void CopyPersistentFrom(const Event& other) { _persistent = other._persistent; }

private:
    std::vector<PersistentCall> _persistent;
    std::vector<std::shared_ptr<const std::function<void()>>> _listeners;
};

}  // namespace engine
