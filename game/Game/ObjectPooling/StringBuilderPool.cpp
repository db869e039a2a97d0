#include "Game/ObjectPooling/StringBuilderPool.h"

#include <utility>

namespace Velt::Game {

// Not constinit: an empty vector is constant-initialized anyway, and older libc++ lacks its
// constexpr constructor.
std::vector<StringBuilderPool::Builder> StringBuilderPool::Pool;
constinit std::mutex StringBuilderPool::PoolLock;

StringBuilderPool::Builder StringBuilderPool::Get() {
    {
        const std::lock_guard<std::mutex> lock(PoolLock);
        if (!Pool.empty()) {
            Builder builder = std::move(Pool.back());
            Pool.pop_back();
            return builder;
        }
    }
    // Created outside the lock: a new builder needs nothing from the stack.
    return std::make_unique<std::string>();
}

void StringBuilderPool::Release(Builder builder) {
    if (!builder) {
        return;
    }
    builder->clear();
    const std::lock_guard<std::mutex> lock(PoolLock);
    Pool.push_back(std::move(builder));
}

std::size_t StringBuilderPool::Count() {
    const std::lock_guard<std::mutex> lock(PoolLock);
    return Pool.size();
}

}  // namespace Velt::Game
