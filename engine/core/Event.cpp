#include "engine/core/Event.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/TypeRegistry.h"

namespace engine {

namespace {

// The lists being run, one pair per nesting depth (a listener may raise another event). Each
// keeps its room between raises; the engine runs on one thread.
struct Snapshot {
    std::vector<Event::PersistentCall> persistent;
    std::vector<std::shared_ptr<const std::function<void()>>> listeners;
};

std::vector<std::unique_ptr<Snapshot>>& Snapshots() {
    static std::vector<std::unique_ptr<Snapshot>> snapshots;
    return snapshots;
}

std::size_t g_depth = 0;

}  // namespace

void Event::Invoke() const {
    std::vector<std::unique_ptr<Snapshot>>& snapshots = Snapshots();
    if (snapshots.size() <= g_depth) snapshots.push_back(std::make_unique<Snapshot>());
    Snapshot& snapshot = *snapshots[g_depth];
    ++g_depth;
    // Listeners may change the lists; run over copies.
    snapshot.persistent.assign(_persistent.begin(), _persistent.end());
    snapshot.listeners.assign(_listeners.begin(), _listeners.end());
    for (const auto& call : snapshot.persistent) {
        if (Object* target = call.target.Get(); target && call.method) {
            call.method->invoke(*target, call.arg);
        }
    }
    for (const auto& l : snapshot.listeners) {
        if (*l) (*l)();
    }
    snapshot.persistent.clear();
    snapshot.listeners.clear();
    --g_depth;
}

}  // namespace engine
