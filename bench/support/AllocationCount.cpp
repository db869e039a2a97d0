#include "support/AllocationCount.h"

#include <cstdlib>
#include <new>

namespace {
long long g_allocations = 0;
}  // namespace

long long bench::AllocationCount() { return g_allocations; }

// Kept out of line: inlined into callers, g++ 12 mistakes the malloc/free pair for a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
