/*
 * Hands out and takes back memory blocks through one linked free list per size class, popping the
 * head to serve a request and pushing onto it when a block returns. A kept block stores the link
 * in its own first bytes, so the lists need no memory of their own. Blocks carry no header: the
 * size given on return must lead to the same class as the size requested.
 */
#include "engine/time/RoutineFramePool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define SF_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SF_POOL_ASAN 1
#endif
#endif

#ifdef SF_POOL_ASAN
#include <sanitizer/asan_interface.h>
#define SF_POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define SF_POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define SF_POOL_POISON(p, n) ((void)(p), (void)(n))
#define SF_POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine {

namespace {
// Sizes 1 to 16 give class 0, 17 gives class 1 and 1024 gives class 63, the last list. Zero is
// handled apart because size - 1 would wrap around.
std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / RoutineFramePool::Granule; }
std::size_t ClassBytes(std::size_t c) { return (c + 1) * RoutineFramePool::Granule; }
}  // namespace

RoutineFramePool::~RoutineFramePool() {
    for (std::size_t c = 0; c < ClassCount; ++c) {
        while (FreeBlock* block = _free[c]) {
            SF_POOL_UNPOISON(block, ClassBytes(c));
            _free[c] = block->next;
            ::operator delete(block);
        }
    }
}

RoutineFramePool& RoutineFramePool::Shared() {
    static RoutineFramePool* const pool = new RoutineFramePool;
    return *pool;
}

void* RoutineFramePool::Allocate(std::size_t size) {
    if (size > LargestBlock) {
        ++_heapAllocations;
        return ::operator new(size);
    }
    const std::size_t c = ClassOf(size);
    if (FreeBlock* block = _free[c]) {
        SF_POOL_UNPOISON(block, ClassBytes(c));
        _free[c] = block->next;
        _keptBytes -= ClassBytes(c);
        return block;
    }
    ++_heapAllocations;
    return ::operator new(ClassBytes(c));
}

void RoutineFramePool::Deallocate(void* block, std::size_t size) noexcept {
    if (block == nullptr) return;
    if (size > LargestBlock) {
        ::operator delete(block);
        return;
    }
    const std::size_t c = ClassOf(size);
    const std::size_t bytes = ClassBytes(c);
    // The limit covers all classes together, so a block can go back to the heap even when its own
    // list is empty.
    if (_keptBytes + bytes > MaxKeptBytes) {
        ::operator delete(block);
        return;
    }
    _free[c] = new (block) FreeBlock{_free[c]};
    _keptBytes += bytes;
    // The link to the next kept block stays readable: LeakSanitizer does not look into
    // poisoned memory, and would take the blocks further down the list for leaks.
    SF_POOL_POISON(static_cast<char*>(block) + sizeof(FreeBlock), bytes - sizeof(FreeBlock));
}

}  // namespace engine
