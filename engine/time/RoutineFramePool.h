#pragma once

#include <array>
#include <cstddef>

namespace engine {

// Recycled memory for timed routines: their coroutine frames, their shared state and the
// lists of routines awaiting them. A worker's harvest cycle starts and ends a routine every
// few seconds; with the blocks of ended routines kept for the next ones, a steady game makes
// no heap allocation for its routines.
//
// Blocks come in size classes of 16 bytes up to LargestBlock. Allocate takes a kept block of
// the request's class when there is one, else a new block of the whole class from the heap;
// a request larger than LargestBlock goes to the heap as it is. Deallocate keeps the block
// for its class while the kept blocks stay within MaxKeptBytes in all, else returns it to the
// heap, so the pool holds at most MaxKeptBytes beyond what live routines use. Blocks may be
// given back in any order; each must be given back with the size it was asked for, to the
// pool that made it. Every block is aligned as ::operator new aligns (16 bytes).
//
// Main thread only, like the routines. Under AddressSanitizer a kept block is poisoned but for
// its link to the next kept block (which LeakSanitizer must see), so a use after the routine
// ended is still reported.
class RoutineFramePool {
public:
    static constexpr std::size_t Granule = 16;
    static constexpr std::size_t LargestBlock = 1024;
    static constexpr std::size_t MaxKeptBytes = 256 * 1024;

    RoutineFramePool() = default;
    // Returns the kept blocks to the heap. Blocks still out must not be given back afterwards.
    ~RoutineFramePool();
    RoutineFramePool(const RoutineFramePool&) = delete;
    RoutineFramePool& operator=(const RoutineFramePool&) = delete;

    // The pool every routine uses; never destroyed, so routines ended during the program's
    // exit still have it.
    [[nodiscard]] static RoutineFramePool& Shared();

    // A block of at least `size` bytes (0 counts as 1). Throws std::bad_alloc as operator new
    // does when the heap is exhausted.
    [[nodiscard]] void* Allocate(std::size_t size);
    // Gives back a block from Allocate(size) of this pool.
    void Deallocate(void* block, std::size_t size) noexcept;

    // Blocks taken from the heap so far (new blocks of a class and large requests).
    [[nodiscard]] long long HeapAllocations() const { return _heapAllocations; }
    // Bytes of the blocks kept for reuse now.
    [[nodiscard]] std::size_t KeptBytes() const { return _keptBytes; }

private:
    static constexpr std::size_t ClassCount = LargestBlock / Granule;

    struct FreeBlock {
        FreeBlock* next;
    };

    std::array<FreeBlock*, ClassCount> _free{};
    std::size_t _keptBytes = 0;
    long long _heapAllocations = 0;
};

// A standard allocator drawing on RoutineFramePool::Shared(), for the routines' shared state
// (std::allocate_shared) and their small lists.
template <class T>
struct RoutineAllocator {
    using value_type = T;
    RoutineAllocator() = default;
    template <class U>
    RoutineAllocator(const RoutineAllocator<U>&) noexcept {}  // NOLINT(google-explicit-constructor)
    [[nodiscard]] T* allocate(std::size_t n) {
        return static_cast<T*>(RoutineFramePool::Shared().Allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { RoutineFramePool::Shared().Deallocate(p, n * sizeof(T)); }
    template <class U>
    friend bool operator==(const RoutineAllocator&, const RoutineAllocator<U>&) noexcept {
        return true;
    }
};

}  // namespace engine
