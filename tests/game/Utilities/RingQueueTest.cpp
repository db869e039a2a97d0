/*
 * Checks a ring-buffer queue against std::deque under random operations, and then its capacity
 * under long rotation. Elements are shared_ptr, so the tests can see whether a popped slot still
 * holds on to its object.
 */
#include "Utilities/RingQueue.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <memory>
#include <random>
#include <vector>

namespace {

using Velt::Game::RingQueue;

// Reads by index from front to back, where index 0 is the front wherever the ring has wrapped.
// Each element must be non-null.
std::vector<int> Contents(const RingQueue<std::shared_ptr<int>>& queue) {
    std::vector<int> out;
    for (std::size_t i = 0; i < queue.Size(); ++i) out.push_back(*queue[i]);
    return out;
}

// Random pushes, pops and rotations (the pool's "front to the back") across growth and wrap:
// the ring holds what a deque holds, in the same order, and lets go of what it pops.
TEST(RingQueue, KeepsTheOrderOfADequeThroughWrapsAndGrowth) {
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        RingQueue<std::shared_ptr<int>> ring;
        std::deque<std::shared_ptr<int>> deque;
        int next = 0;
        for (int step = 0; step < 2000; ++step) {
            const unsigned action = random() % 4;
            // An empty queue forces a push, since the other branches need a front element.
            if (action == 0 || deque.empty()) {
                auto value = std::make_shared<int>(next++);
                ring.PushBack(value);
                deque.push_back(value);
            } else if (action == 1) {
                // Watches the object without owning it. Once both queues have popped, no owner is
                // left, so an unexpired pointer means the ring kept a copy in its vacated slot.
                const std::weak_ptr<int> popped = deque.front();
                ring.PopFront();
                deque.pop_front();
                EXPECT_TRUE(popped.expired()) << "the popped slot keeps nothing";
            } else {
                // The argument is the ring's own front, so a push that grows the storage must not
                // lose it.
                ring.PushBack(ring.Front());
                ring.PopFront();
                deque.push_back(deque.front());
                deque.pop_front();
            }
            ASSERT_EQ(ring.Size(), deque.size());
            ASSERT_EQ(ring.Empty(), deque.empty());
            if (!deque.empty()) {
                ASSERT_EQ(*ring.Front(), *deque.front());
            }
        }
        std::vector<int> expected;
        for (const auto& v : deque) expected.push_back(*v);
        EXPECT_EQ(Contents(ring), expected);
    }
}

TEST(RingQueue, RotatingAFullRingKeepsItsRoom) {
    RingQueue<std::shared_ptr<int>> ring;
    for (int i = 0; i < 8; ++i) ring.PushBack(std::make_shared<int>(i));
    const std::size_t room = ring.Capacity();
    ASSERT_EQ(ring.Size(), room) << "full: a push of its own front must take the value before growing";
    for (int i = 0; i < 100; ++i) {
        ring.PushBack(ring.Front());
        ring.PopFront();
    }
    // Pushing before popping briefly needs nine places, so the full ring of eight doubles once;
    // after that nine always fit.
    EXPECT_EQ(ring.Capacity(), room * 2) << "one growth for the push that found it full";
    for (int i = 0; i < 1000; ++i) {
        ring.PushBack(ring.Front());
        ring.PopFront();
    }
    EXPECT_EQ(ring.Capacity(), room * 2);
    // 1100 rotations of 8 elements are 137 full turns and 4 steps, which puts 4 at the front.
    EXPECT_EQ(Contents(ring), (std::vector<int>{4, 5, 6, 7, 0, 1, 2, 3}));
}

}  // namespace
