/*
 * Pins down how a HandlerList calls its subscribers: in subscription order, matched by object and
 * handler on removal, unaffected by changes made during a raise, and with no entry lost when
 * several threads subscribe at once. The fixture's listeners and free functions append to one log,
 * so an expected vector of strings shows both who ran and in what order. The threaded test adds up
 * atomic counters instead, because a plain vector cannot take appends from several threads.
 */
#include "Utilities/HandlerList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Velt::Game::HandlerList;
using Log = std::vector<std::string>;

// Writes a line per call, tagged with its name, so that objects of one class can be told apart in
// the log. It keeps only a pointer to the log, which must outlive it.
class Listener {
public:
    Listener(std::string name, Log& log) : _name(std::move(name)), _log(&log) {}

    void OnValue(int value) { _log->push_back(_name + ":" + std::to_string(value)); }
    void OnOther(int value) { _log->push_back(_name + ".other:" + std::to_string(value)); }

private:
    std::string _name;
    Log* _log;
};

// Free functions have no object to carry a log pointer, so they reach the running test's log
// through this global. It is null outside a fixture test, and the static handlers dereference it
// unchecked.
Log* staticLog = nullptr;
void StaticHandler(int value) { staticLog->push_back("static:" + std::to_string(value)); }
void OtherStaticHandler(int value) { staticLog->push_back("otherStatic:" + std::to_string(value)); }

// GoogleTest builds a new fixture for each TEST_F, so every such test starts with an empty list
// and log.
class HandlerListTest : public ::testing::Test {
protected:
    void SetUp() override { staticLog = &log; }
    void TearDown() override { staticLog = nullptr; }

    // Clears the log before invoking, so the result holds the calls of this raise alone and not
    // those of an earlier one.
    Log Raise(int value) {
        log.clear();
        list.Invoke(value);
        return log;
    }

    // Declared ahead of the listeners, which take a reference to it in their initialisers; members
    // are built in declaration order and destroyed in reverse, so the log outlives them.
    Log log;
    HandlerList<int> list;
    Listener a{"a", log};
    Listener b{"b", log};
    Listener c{"c", log};  // same class as a and b, never subscribed
};

// The order b, static, a differs from both name order and declaration order, so only subscription
// order can produce the expected log. The second raise shows that invoking does not use up the
// handlers.
TEST_F(HandlerListTest, RunsHandlersInSubscriptionOrderWithThePayload) {
    list.Subscribe(&b, &Listener::OnValue);
    list.Subscribe(&StaticHandler);
    list.Subscribe(&a, &Listener::OnValue);
    EXPECT_EQ(Raise(7), (Log{"b:7", "static:7", "a:7"}));
    EXPECT_EQ(Raise(-3), (Log{"b:-3", "static:-3", "a:-3"}));
    EXPECT_EQ(list.Count(), 3u);
}

// Steps of a scripted case; the switch in the test below turns each one into a single Subscribe or
// Unsubscribe call.
enum class Op { SubA, SubB, SubAOther, SubStatic, UnsubA, UnsubB, UnsubAOther, UnsubC, UnsubStatic, UnsubOtherStatic };

// The order of the log reveals which duplicate went: after SubA, SubB, SubA the list is a, b, a,
// and one UnsubA leaves a, b. Removing the first occurrence would leave b, a instead.
TEST_F(HandlerListTest, UnsubscribeMatchesSubscriberAndHandler) {
    const struct {
        const char* name;
        std::vector<Op> ops;
        Log expected;
    } cases[] = {
        {"the same handler twice runs twice", {Op::SubA, Op::SubA}, {"a:1", "a:1"}},
        {"unsubscribing then subscribing again runs once", {Op::SubA, Op::UnsubA, Op::SubA}, {"a:1"}},
        {"removes the most recently added occurrence", {Op::SubA, Op::SubB, Op::SubA, Op::UnsubA}, {"a:1", "b:1"}},
        {"removes one occurrence per call", {Op::SubA, Op::SubA, Op::SubB, Op::UnsubA, Op::UnsubA}, {"b:1"}},
        {"a never subscribed object of the same class", {Op::SubA, Op::SubB, Op::UnsubC}, {"a:1", "b:1"}},
        {"another handler of the same object", {Op::SubA, Op::UnsubAOther}, {"a:1"}},
        {"same object, different handlers are distinct", {Op::SubA, Op::SubAOther, Op::UnsubA}, {"a.other:1"}},
        {"static handlers match by function", {Op::SubStatic, Op::SubA, Op::UnsubStatic}, {"a:1"}},
        {"a never subscribed static handler", {Op::SubStatic, Op::UnsubOtherStatic}, {"static:1"}},
        {"unsubscribing from an empty list", {Op::UnsubA, Op::UnsubStatic, Op::SubB}, {"b:1"}},
        {"everything removed runs nothing", {Op::SubA, Op::SubStatic, Op::UnsubStatic, Op::UnsubA}, {}},
    };
    for (const auto& testCase : cases) {
        // All cases run on the same fixture list, so handlers left by the previous case must go
        // first.
        list.Clear();
        for (const Op op : testCase.ops) {
            switch (op) {
                case Op::SubA: list.Subscribe(&a, &Listener::OnValue); break;
                case Op::SubB: list.Subscribe(&b, &Listener::OnValue); break;
                case Op::SubAOther: list.Subscribe(&a, &Listener::OnOther); break;
                case Op::SubStatic: list.Subscribe(&StaticHandler); break;
                case Op::UnsubA: list.Unsubscribe(&a, &Listener::OnValue); break;
                case Op::UnsubB: list.Unsubscribe(&b, &Listener::OnValue); break;
                case Op::UnsubAOther: list.Unsubscribe(&a, &Listener::OnOther); break;
                case Op::UnsubC: list.Unsubscribe(&c, &Listener::OnValue); break;
                case Op::UnsubStatic: list.Unsubscribe(&StaticHandler); break;
                case Op::UnsubOtherStatic: list.Unsubscribe(&OtherStaticHandler); break;
            }
        }
        EXPECT_EQ(Raise(1), testCase.expected) << testCase.name;
        // Each handler used here logs exactly one line per raise, so the size of the expected log
        // is also the number of entries left.
        EXPECT_EQ(list.Count(), testCase.expected.size()) << testCase.name;
    }
}

// A null object, a null member function and a null free function each add no entry. The casts give
// the null a handler type, which a bare nullptr lacks. Unsubscribing a null handler must leave the
// real entry in place.
TEST_F(HandlerListTest, NullSubscribersAndHandlersAreIgnored) {
    Listener* nobody = nullptr;
    list.Subscribe(nobody, &Listener::OnValue);
    list.Subscribe(&a, static_cast<void (Listener::*)(int)>(nullptr));
    list.Subscribe(static_cast<void (*)(int)>(nullptr));
    EXPECT_EQ(list.Count(), 0u);
    list.Subscribe(&a, &Listener::OnValue);
    list.Unsubscribe(static_cast<void (*)(int)>(nullptr));
    EXPECT_EQ(Raise(2), (Log{"a:2"}));
}

TEST_F(HandlerListTest, ClearRemovesEveryHandler) {
    list.Subscribe(&a, &Listener::OnValue);
    list.Subscribe(&StaticHandler);
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(Raise(3), Log{});
}

// The base with the handler sits at a non-zero offset inside the derived object, so matching
// must not depend on which pointer type the subscriber was passed as.
class Padding {
public:
    virtual ~Padding() = default;
    int padding = 0;
};

class BaseListener {
public:
    virtual ~BaseListener() = default;
    virtual void HandleSpiceUpdated(int spice) { log.push_back("base:" + std::to_string(spice)); }
    Log log;
};

class DerivedListener : public Padding, public BaseListener {
public:
    void HandleSpiceUpdated(int spice) override { log.push_back("derived:" + std::to_string(spice)); }
};

TEST(HandlerListInheritance, InheritedHandlersDispatchVirtuallyAndMatchThroughAnyBasePointer) {
    DerivedListener derived;
    HandlerList<int> list;
    // The member pointer names the base's method, but a call through it is still virtual, so the
    // override runs and logs "derived:5".
    list.Subscribe(&derived, &BaseListener::HandleSpiceUpdated);
    list.Invoke(5);
    EXPECT_EQ(derived.log, (Log{"derived:5"}));

    BaseListener* asBase = &derived;
    // Guards the premise of the test: if both pointers held the same address, the unsubscribe
    // below would match even with a plain address comparison.
    ASSERT_NE(static_cast<void*>(asBase), static_cast<void*>(&derived));
    list.Unsubscribe(asBase, &BaseListener::HandleSpiceUpdated);
    EXPECT_EQ(list.Count(), 0u);
}

// A handler that changes the list while it is being raised.
class Mutator {
public:
    // Keeps pointers to the list and both listeners without owning them, so all three must outlive
    // it.
    Mutator(HandlerList<int>& list, Listener& late, Listener& removed) : _list(&list), _late(&late), _removed(&removed) {}

    void OnValue(int) {
        // Edits the list on the first call only. Without the flag, each later raise would
        // subscribe the late listener once more and its calls would pile up.
        if (!_done) {
            _done = true;
            _list->Subscribe(_late, &Listener::OnValue);
            _list->Unsubscribe(_removed, &Listener::OnValue);
        }
    }

private:
    HandlerList<int>* _list;
    Listener* _late;
    Listener* _removed;
    bool _done = false;
};

// The mutator runs first and logs nothing. In raise 1 it adds a and removes b while b is still
// waiting its turn, yet b is called; by raise 2 the list is the mutator and a.
TEST_F(HandlerListTest, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
    Mutator mutator(list, a, b);
    list.Subscribe(&mutator, &Mutator::OnValue);
    list.Subscribe(&b, &Listener::OnValue);
    EXPECT_EQ(Raise(1), (Log{"b:1"}));  // b is still called, a not yet
    EXPECT_EQ(Raise(2), (Log{"a:2"}));
}

// The total is atomic because the raiser thread may call a handler while other threads are
// working; relaxed order is enough for a sum that orders no other data.
struct Counter {
    void OnValue(int value) { total.fetch_add(value, std::memory_order_relaxed); }
    std::atomic<long> total{0};
};

TEST(HandlerListThreads, ConcurrentSubscriptionsAreNeverLost) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 150;
    HandlerList<int> list;
    // Held by pointer because an atomic can be neither copied nor moved, and because a subscribed
    // address must stay valid while the vector grows.
    std::vector<std::unique_ptr<Counter>> counters;
    for (int i = 0; i < kThreads * kPerThread; ++i) {
        counters.push_back(std::make_unique<Counter>());
    }

    // Raises without pause while the other threads change the list, so subscribing and
    // unsubscribing are exercised against a running Invoke.
    std::atomic<bool> churning{true};
    std::thread raiser([&] {
        while (churning.load()) {
            list.Invoke(1);
        }
    });
    // Splits the counters into one slice of 150 per thread, so no two threads touch the same one;
    // thread 2 handles indexes 300 to 449. Every thread is joined before it returns, which makes
    // the counts checked afterwards final.
    auto forEachSlice = [&](auto action) {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // Copies t, since the loop goes on changing it while the thread runs; a reference
            // could send two threads to the same slice.
            threads.emplace_back([&, t] {
                for (int i = 0; i < kPerThread; ++i) {
                    action(counters[static_cast<std::size_t>(t * kPerThread + i)].get());
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
    };

    forEachSlice([&](Counter* counter) { list.Subscribe(counter, &Counter::OnValue); });
    EXPECT_EQ(list.Count(), static_cast<std::size_t>(kThreads * kPerThread));
    forEachSlice([&](Counter* counter) { list.Unsubscribe(counter, &Counter::OnValue); });
    EXPECT_EQ(list.Count(), 0u);
    // The raiser must be finished before the totals are measured, because one more Invoke from it
    // would push a counter past 1. A thread still joinable when destroyed would also terminate the
    // program.
    churning.store(false);
    raiser.join();

    // Every counter is subscribed exactly once now; a lost or doubled entry shows here.
    forEachSlice([&](Counter* counter) { list.Subscribe(counter, &Counter::OnValue); });
    // Drops whatever the raiser added earlier, so the single Invoke below leaves exactly 1 in each
    // counter: 0 would mean a lost entry and 2 a doubled one.
    for (const auto& counter : counters) {
        counter->total.store(0);
    }
    list.Invoke(1);
    for (const auto& counter : counters) {
        EXPECT_EQ(counter->total.load(), 1);
    }
}

}  // namespace
