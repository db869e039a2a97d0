#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Velt::Game {

// A shared stack of reusable text builders, so that code building texts often can keep reusing
// the same buffers instead of allocating new ones.
//
// Get hands a builder out (the caller owns it until it gives it back); Release clears it and
// pushes it back, keeping its capacity. A builder that is never released is simply freed with
// its unique_ptr. The stack has no size limit and lives for the whole run. Both operations take
// one lock on the stack, so they are safe from any thread.
class StringBuilderPool {
public:
    using Builder = std::unique_ptr<std::string>;

    StringBuilderPool() = delete;

    // A builder with no text: the most recently released one, or a new one when none waits.
    [[nodiscard]] static Builder Get();
    // Takes `builder` back, clears its text (length 0) and pushes it. A null builder is ignored.
    static void Release(Builder builder);
    // The number of builders waiting in the pool.
    [[nodiscard]] static std::size_t Count();

private:
    // A vector used as a stack: constant-initialized, so the pool works from static
    // initializers too.
    static std::vector<Builder> Pool;
    static std::mutex PoolLock;
};

}  // namespace Velt::Game
