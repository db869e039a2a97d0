// Label formatting and event raising: both run on every balance change.
#include "Game/Managers/EventManager.h"
#include "Utilities/Extensions.h"
#include "support/AllocationCount.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <vector>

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
    const long long before = bench::AllocationCount();
    for (auto _ : state) {
        EventManager::InvokeOnSpiceUpdateRequest(amount);
        amount = -amount;
    }
    const long long allocations = bench::AllocationCount() - before;
    benchmark::DoNotOptimize(economies.front().Spice());
    state.counters["economy_request_allocs_per_raise"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    EventManager::ResetAll();
}
BENCHMARK(economy_request_20_subscribers_ns)->Unit(benchmark::kNanosecond);

}  // namespace
