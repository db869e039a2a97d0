// Label formatting and event raising: both run on every balance change.
#include "Game/Managers/EventManager.h"
#include "Utilities/Extensions.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <vector>

namespace {

// Heap allocations made while `countAllocations` is set, to show that a raise allocates nothing.
std::size_t allocations = 0;
bool countAllocations = false;

}  // namespace

// g++ 12 sees std::free inlined beside new-expressions and reports a mismatch; the pair below
// is matched (malloc and free) by construction.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    if (countAllocations) {
        ++allocations;
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

using Game::Managers::EventManager;
using Velt::Game::Extensions;

// One label per call, walking the thousands range (the float branches) with a stride that
// visits every threshold and all digit patterns.
void kiloformat_ns(benchmark::State& state) {
    int value = 1000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Extensions::KiloFormat(value));
        value += 7919;
        if (value > 999999) {
            value -= 999000;
        }
    }
}
BENCHMARK(kiloformat_ns)->Unit(benchmark::kNanosecond);

class Economy {
public:
    void HandleSpiceUpdateRequest(int amount) { _spice += amount; }
    [[nodiscard]] int Spice() const { return _spice; }

private:
    int _spice = 0;
};

// One spending request raised to 20 subscribed member handlers.
void economy_request_20_subscribers_ns(benchmark::State& state) {
    EventManager::ResetAll();
    std::vector<Economy> economies(20);
    for (Economy& economy : economies) {
        EventManager::OnSpiceUpdateRequest.Subscribe(&economy, &Economy::HandleSpiceUpdateRequest);
    }
    int amount = 5;
    allocations = 0;
    countAllocations = true;
    for (auto _ : state) {
        EventManager::InvokeOnSpiceUpdateRequest(amount);
        amount = -amount;
    }
    countAllocations = false;
    benchmark::DoNotOptimize(economies.front().Spice());
    state.counters["economy_request_allocs_per_raise"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    EventManager::ResetAll();
}
BENCHMARK(economy_request_20_subscribers_ns)->Unit(benchmark::kNanosecond);

}  // namespace
