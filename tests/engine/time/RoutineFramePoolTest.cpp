#include "engine/time/RoutineFramePool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <set>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/time/Routine.h"
#include "engine/time/RoutineScheduler.h"

namespace {

using engine::RoutineFramePool;

TEST(RoutineFramePool, ReusesAGivenBackBlockForAnyRequestOfItsClass) {
    struct Case {
        std::size_t first;
        std::size_t second;
        bool sameClass;
    };
    const Case cases[] = {
        {0, 16, true},    {1, 16, true},     {16, 1, true},   {17, 32, true},   {100, 112, true},
        {1009, 1024, true}, {16, 17, false}, {112, 113, false}, {200, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.first << " then " << c.second);
        RoutineFramePool pool;
        void* a = pool.Allocate(c.first);
        std::memset(a, 0xAB, std::max<std::size_t>(c.first, 1));
        pool.Deallocate(a, c.first);
        EXPECT_GT(pool.KeptBytes(), 0u);
        const long long before = pool.HeapAllocations();
        void* b = pool.Allocate(c.second);
        std::memset(b, 0xCD, std::max<std::size_t>(c.second, 1));
        EXPECT_EQ(b == a, c.sameClass);
        EXPECT_EQ(pool.HeapAllocations() - before, c.sameClass ? 0 : 1);
        pool.Deallocate(b, c.second);
    }
}

TEST(RoutineFramePool, KeepsNoMoreThanItsBound) {
    RoutineFramePool pool;
    const std::size_t count = RoutineFramePool::MaxKeptBytes / RoutineFramePool::LargestBlock + 40;
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < count; ++i) blocks.push_back(pool.Allocate(RoutineFramePool::LargestBlock));
    for (void* b : blocks) pool.Deallocate(b, RoutineFramePool::LargestBlock);
    EXPECT_EQ(pool.KeptBytes(), RoutineFramePool::MaxKeptBytes);
    // Smaller blocks find no room either once the bound is reached.
    pool.Deallocate(pool.Allocate(16), 16);
    EXPECT_EQ(pool.KeptBytes(), RoutineFramePool::MaxKeptBytes);

    const long long before = pool.HeapAllocations();
    blocks.clear();
    for (std::size_t i = 0; i < count; ++i) blocks.push_back(pool.Allocate(RoutineFramePool::LargestBlock));
    EXPECT_EQ(pool.HeapAllocations() - before, 40) << "only what was not kept comes from the heap again";
    EXPECT_EQ(pool.KeptBytes(), 0u);
    for (void* b : blocks) pool.Deallocate(b, RoutineFramePool::LargestBlock);
}

TEST(RoutineFramePool, SendsLargeRequestsToTheHeapEveryTime) {
    RoutineFramePool pool;
    for (int i = 0; i < 3; ++i) {
        void* big = pool.Allocate(RoutineFramePool::LargestBlock + 1);
        std::memset(big, 0x5A, RoutineFramePool::LargestBlock + 1);
        pool.Deallocate(big, RoutineFramePool::LargestBlock + 1);
        EXPECT_EQ(pool.KeptBytes(), 0u);
    }
    EXPECT_EQ(pool.HeapAllocations(), 3);
}

// Blocks of mixed sizes, each filled with its own byte, given back in several orders: every
// block keeps its bytes while the others come and go, and the next round is served from the
// kept blocks alone.
TEST(RoutineFramePool, TakesBlocksBackInAnyOrder) {
    const std::vector<std::size_t> sizes = {24, 168, 216, 16, 24, 504, 168, 1024, 24, 120};
    struct Case {
        const char* name;
        std::vector<std::size_t> order;  // indexes into sizes, the order of giving back
    };
    const Case cases[] = {
        {"as taken", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"reversed", {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"interleaved", {1, 8, 3, 0, 9, 5, 2, 7, 4, 6}},
    };
    RoutineFramePool pool;
    long long heapAfterFirstRound = -1;
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << ", round " << round);
            std::vector<unsigned char*> blocks;
            for (std::size_t i = 0; i < sizes.size(); ++i) {
                auto* b = static_cast<unsigned char*>(pool.Allocate(sizes[i]));
                std::memset(b, static_cast<int>(i + 1), sizes[i]);
                blocks.push_back(b);
            }
            EXPECT_EQ(std::set<unsigned char*>(blocks.begin(), blocks.end()).size(), blocks.size()) << "no block twice";
            std::vector<bool> out(sizes.size(), true);
            for (std::size_t i : c.order) {
                pool.Deallocate(blocks[i], sizes[i]);
                out[i] = false;
                for (std::size_t k = 0; k < sizes.size(); ++k) {
                    if (!out[k]) continue;
                    const bool intact = std::all_of(blocks[k], blocks[k] + sizes[k], [k](unsigned char v) { return v == k + 1; });
                    EXPECT_TRUE(intact) << "block " << k << " after giving back " << i;
                }
            }
        }
        if (round == 0) heapAfterFirstRound = pool.HeapAllocations();
    }
    EXPECT_EQ(pool.HeapAllocations(), heapAfterFirstRound) << "the second round reuses every block";
}

class Host : public engine::Component {};

engine::Routine Wait(float seconds, int* steps) {
    co_await engine::WaitForSeconds(seconds);
    ++*steps;
}

// Its frame holds the scratch bytes across the waits: more than any routine state takes.
engine::Routine Nested(int* steps) {
    std::array<char, 600> scratch{};
    co_await Wait(0.1f, steps);
    co_await engine::NextFrame();
    *steps += scratch[0] + 1;
}

engine::Routine AwaitOther(engine::RoutineHandle other, int* steps) {
    co_await other;
    ++*steps;
}

// A routine's frame, sized by what it keeps across its waits, is a block of the pool.
TEST(RoutineFramePool, HoldsTheRoutinesFrames) {
    engine::Engine engine;
    RoutineFramePool& pool = RoutineFramePool::Shared();
    int steps = 0;
    // Made once to put its blocks in the pool, then the bytes a second one takes from it.
    auto taken = [&](auto make) {
        { engine::Routine warm = make(); }
        const std::size_t before = pool.KeptBytes();
        engine::Routine routine = make();
        return before - pool.KeptBytes();
    };
    const std::size_t small = taken([&] { return Wait(0.1f, &steps); });
    const std::size_t large = taken([&] { return Nested(&steps); });
    EXPECT_GE(large, small + 500) << "the 600 scratch bytes live in a pooled frame";
    EXPECT_EQ(steps, 0) << "a routine made and not started runs nothing";
}

// Routines started, nested, awaited, stopped and cut off by their owner's deactivation, with
// their handles dropped before and after the routines end: played twice, the second time takes
// nothing from the heap for the routines' frames, states or waiter lists.
TEST(RoutineFramePool, RoutinesPlayedAgainTakeNothingFromTheHeap) {
    engine::Engine engine;
    auto* host = engine::GameObject::Create("Host")->AddComponent<Host>();
    auto* other = engine::GameObject::Create("Other")->AddComponent<Host>();
    RoutineFramePool& pool = RoutineFramePool::Shared();
    std::vector<long long> heap;
    std::vector<std::size_t> keptAfter;
    std::vector<int> stepsPerRound;
    for (int round = 0; round < 3; ++round) {
        int steps = 0;
        const std::size_t keptBefore = pool.KeptBytes();
        host->GetGameObject().SetActive(true);
        other->GetGameObject().SetActive(true);
        {
            engine::RoutineHandle kept = host->StartRoutine(Wait(0.05f, &steps));
            engine::RoutineHandle nested = host->StartRoutine(Nested(&steps));
            host->StartRoutine(AwaitOther(nested, &steps));
            engine::RoutineHandle stopped = host->StartRoutine(Wait(1.0f, &steps));
            other->StartRoutine(Wait(1.0f, &steps));
            other->StartRoutine(AwaitOther(kept, &steps));
            if (round > 0) {
                EXPECT_LT(pool.KeptBytes(), keptBefore) << "live routines hold the pool's blocks";
            }
            for (int f = 0; f < 3; ++f) engine.Frame(1.0f / 60.0f);
            stopped.Stop();
            other->GetGameObject().SetActive(false);
            for (int f = 0; f < 20; ++f) engine.Frame(1.0f / 60.0f);
            EXPECT_FALSE(kept.IsRunning());
            EXPECT_FALSE(nested.IsRunning());
            // The handles outlive their routines; the owners' lists go before them.
            host->GetGameObject().SetActive(false);
        }
        stepsPerRound.push_back(steps);
        heap.push_back(pool.HeapAllocations());
        keptAfter.push_back(pool.KeptBytes());
    }
    // The first wait and its waiter, the nested wait and the step after it, the nested
    // routine's waiter; the stopped ones never step.
    EXPECT_EQ(stepsPerRound, (std::vector<int>{5, 5, 5}));
    EXPECT_EQ(heap[2], heap[1]);
    EXPECT_EQ(keptAfter[2], keptAfter[1]) << "every block came back";
    EXPECT_EQ(engine.Routines().ActiveCount(), 0u);
}

}  // namespace
