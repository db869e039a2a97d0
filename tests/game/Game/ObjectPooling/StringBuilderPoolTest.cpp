/*
 * Checks the shared pool of string buffers: a released builder comes back empty with its memory,
 * the last one released is handed out first, and threads never hold the same one. The pool is
 * static, so each test first drains it.
 */
#include "Game/ObjectPooling/StringBuilderPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using Velt::Game::StringBuilderPool;

class StringBuilderPoolTest : public ::testing::Test {
protected:
    // The pool is shared by the whole run; start each test with it empty.
    void SetUp() override {
        while (StringBuilderPool::Count() > 0) {
            (void)StringBuilderPool::Get();
        }
    }
};

TEST_F(StringBuilderPoolTest, AReleasedBuilderComesBackEmptyWithItsBuffer) {
    StringBuilderPool::Builder builder = StringBuilderPool::Get();
    ASSERT_NE(builder, nullptr);
    builder->append(200, 'x');
    // Address and capacity are read now because the release below moves the builder away. Equal
    // values afterwards mean the same string came back with its buffer kept.
    const std::string* address = builder.get();
    const std::size_t capacity = builder->capacity();

    StringBuilderPool::Release(std::move(builder));
    EXPECT_EQ(StringBuilderPool::Count(), 1u);

    StringBuilderPool::Builder again = StringBuilderPool::Get();
    EXPECT_EQ(again.get(), address);
    EXPECT_TRUE(again->empty());
    EXPECT_EQ(again->capacity(), capacity);
    EXPECT_EQ(StringBuilderPool::Count(), 0u);
}

TEST_F(StringBuilderPoolTest, HandsOutTheMostRecentlyReleasedFirstAndNewOnesWhenEmpty) {
    StringBuilderPool::Builder first = StringBuilderPool::Get();
    StringBuilderPool::Builder second = StringBuilderPool::Get();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    // The raw addresses are only compared, never dereferenced; the owners are empty once moved
    // into Release.
    const std::string* firstAddress = first.get();
    const std::string* secondAddress = second.get();

    StringBuilderPool::Release(std::move(first));
    StringBuilderPool::Release(std::move(second));
    EXPECT_EQ(StringBuilderPool::Get().get(), secondAddress);
    EXPECT_EQ(StringBuilderPool::Get().get(), firstAddress);
}

TEST_F(StringBuilderPoolTest, ReleasingNothingIsIgnored) {
    StringBuilderPool::Release(nullptr);
    EXPECT_EQ(StringBuilderPool::Count(), 0u);
    EXPECT_NE(StringBuilderPool::Get(), nullptr);
}

TEST_F(StringBuilderPoolTest, ThreadsNeverShareABuilder) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::atomic<int> faults{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // `t` is copied because the loop changes it while threads start; `faults` can be a
        // reference because the threads are joined before it goes out of scope.
        threads.emplace_back([t, &faults] {
            const std::string expected(16, static_cast<char>('a' + t));
            for (int i = 0; i < kRounds; ++i) {
                StringBuilderPool::Builder builder = StringBuilderPool::Get();
                // Text found here means that another thread is still using the builder or that it
                // was not cleared on release.
                if (!builder->empty()) {
                    ++faults;
                }
                builder->append(expected);
                // Yielding between the write and the check gives other threads a chance to touch
                // the builder if it were shared.
                std::this_thread::yield();
                if (*builder != expected) {
                    ++faults;
                }
                StringBuilderPool::Release(std::move(builder));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(faults.load(), 0);
    EXPECT_GE(StringBuilderPool::Count(), 1u);
    // Each thread holds at most one builder at a time, so no more than four are ever made.
    EXPECT_LE(StringBuilderPool::Count(), static_cast<std::size_t>(kThreads));
}

}  // namespace
