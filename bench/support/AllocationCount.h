#pragma once

// Every bench program replaces the global operator new with one that counts (in
// AllocationCount.cpp): a figure of heap allocations is the difference of two readings around
// the measured work.
namespace bench {

// Heap allocations made through operator new since the program started.
[[nodiscard]] long long AllocationCount();

}  // namespace bench
