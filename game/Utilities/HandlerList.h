#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace Velt::Game {

// An event: an ordered list of handlers with the signature void(Args...).
//
// A handler is either a member function bound to a subscriber object or a free (or static member)
// function. Its identity is (subscriber, member function) or (no subscriber, function), so the
// pair passed to Unsubscribe matches the pair passed to Subscribe.
//
// - Subscribe appends. Subscribing an equal handler twice makes it run twice per raise.
// - Unsubscribe removes the most recently added equal handler; it does nothing when there is none.
// - Invoke calls every handler, in subscription order, on the list as it was when the call began:
//   a handler that subscribes or unsubscribes anything during a raise changes the next raise,
//   not this one (a handler removed during a raise is still called by that raise). Invoke returns
//   at once when the list is empty and never allocates.
// - Subscribe, Unsubscribe and Clear replace the whole list with a compare-and-swap, so they are
//   safe from any thread and never disturb a raise in progress. Handlers run on the thread that
//   raises.
// - A null subscriber, member function or function is ignored (nothing is added or removed).
//
// Ownership and lifetime: the list neither owns nor watches its subscribers. A subscriber must
// unsubscribe before it is destroyed; components do so when they become inactive. A list that
// is a static of the program is constant-initialized, so it is usable from any static
// initializer, and it must not be used after static destruction has begun.
template <class... Args>
class HandlerList {
public:
    constexpr HandlerList() noexcept = default;
    HandlerList(const HandlerList&) = delete;
    HandlerList& operator=(const HandlerList&) = delete;

    // Adds `method` called on `subscriber`. M is C itself or a base of C, so a derived object
    // can subscribe an inherited member function; a virtual one dispatches on the object.
    template <class C, class M>
    void Subscribe(C* subscriber, void (M::*method)(Args...)) {
        static_assert(std::is_base_of_v<M, C>, "the member function must belong to the subscriber's class");
        if (subscriber != nullptr && method != nullptr) {
            Add(MemberHandler(static_cast<M*>(subscriber), method));
        }
    }

    void Subscribe(void (*function)(Args...)) {
        if (function != nullptr) {
            Add(FunctionHandler(function));
        }
    }

    template <class C, class M>
    void Unsubscribe(C* subscriber, void (M::*method)(Args...)) {
        static_assert(std::is_base_of_v<M, C>, "the member function must belong to the subscriber's class");
        if (subscriber != nullptr && method != nullptr) {
            Remove(MemberHandler(static_cast<M*>(subscriber), method));
        }
    }

    void Unsubscribe(void (*function)(Args...)) {
        if (function != nullptr) {
            Remove(FunctionHandler(function));
        }
    }

    void Invoke(Args... args) const {
        const Snapshot snapshot = Load();
        if (!snapshot) {
            return;
        }
        for (const Handler& handler : *snapshot) {
            handler.call(handler, args...);
        }
    }

    // The number of handlers subscribed now (an equal handler subscribed twice counts twice).
    [[nodiscard]] std::size_t Count() const {
        const Snapshot snapshot = Load();
        return snapshot ? snapshot->size() : 0;
    }

    void Clear() { Store(nullptr); }

private:
    // Large enough for a member-function pointer on every ABI we ship on (two words on
    // Itanium and ARM; up to three words plus padding with MSVC's unknown-inheritance form).
    static constexpr std::size_t kTargetBytes = 4 * sizeof(void*);

    struct Handler {
        void (*call)(const Handler& self, Args... args) = nullptr;
        bool (*sameTarget)(const Handler& a, const Handler& b) = nullptr;
        void* subscriber = nullptr;
        alignas(void*) unsigned char target[kTargetBytes] = {};

        // `call` is one function per subscriber class (or one for free functions), so equal
        // `call`s mean the stored targets have one type and can be compared as that type.
        bool operator==(const Handler& other) const {
            return call == other.call && subscriber == other.subscriber && sameTarget(*this, other);
        }
    };

    using List = std::vector<Handler>;
    // Empty lists are held as null, so a raise without subscribers is one load and one test.
    using Snapshot = std::shared_ptr<const List>;

    template <class M>
    using Method = void (M::*)(Args...);
    using Function = void (*)(Args...);

    template <class T>
    static T ReadTarget(const Handler& handler) {
        T value;
        std::memcpy(&value, handler.target, sizeof value);
        return value;
    }

    template <class T>
    static bool SameTarget(const Handler& a, const Handler& b) {
        return ReadTarget<T>(a) == ReadTarget<T>(b);
    }

    template <class M>
    static void CallMember(const Handler& handler, Args... args) {
        (static_cast<M*>(handler.subscriber)->*ReadTarget<Method<M>>(handler))(args...);
    }

    static void CallFunction(const Handler& handler, Args... args) { ReadTarget<Function>(handler)(args...); }

    template <class M>
    static Handler MemberHandler(M* subscriber, Method<M> method) {
        static_assert(sizeof(Method<M>) <= kTargetBytes, "member-function pointer larger than the handler slot");
        Handler handler;
        handler.call = &CallMember<M>;
        handler.sameTarget = &SameTarget<Method<M>>;
        handler.subscriber = subscriber;
        std::memcpy(handler.target, &method, sizeof method);
        return handler;
    }

    static Handler FunctionHandler(Function function) {
        Handler handler;
        handler.call = &CallFunction;
        handler.sameTarget = &SameTarget<Function>;
        std::memcpy(handler.target, &function, sizeof function);
        return handler;
    }

    void Add(const Handler& handler) {
        Snapshot current = Load();
        Snapshot next;
        do {
            auto list = current ? std::make_shared<List>(*current) : std::make_shared<List>();
            list->push_back(handler);
            next = std::move(list);
        } while (!CompareExchange(current, next));
    }

    void Remove(const Handler& handler) {
        Snapshot current = Load();
        for (;;) {
            if (!current) {
                return;
            }
            std::size_t index = current->size();
            while (index > 0 && !((*current)[index - 1] == handler)) {
                --index;
            }
            if (index == 0) {
                return;  // not subscribed: the list stays as it is
            }
            Snapshot next;
            if (current->size() > 1) {
                auto list = std::make_shared<List>();
                list->reserve(current->size() - 1);
                for (std::size_t i = 0; i < current->size(); ++i) {
                    if (i != index - 1) {
                        list->push_back((*current)[i]);
                    }
                }
                next = std::move(list);
            }
            if (CompareExchange(current, next)) {
                return;
            }
        }
    }

    // The free atomic shared_ptr functions rather than std::atomic<std::shared_ptr>: every
    // standard library we build with has them (older libc++ lacks the latter), and libstdc++ 12's
    // std::atomic<std::shared_ptr>::load releases its internal lock with relaxed ordering, which
    // ThreadSanitizer reports as a race with a concurrent compare-exchange.
    Snapshot Load() const { return std::atomic_load(&_handlers); }
    void Store(Snapshot list) { std::atomic_store(&_handlers, std::move(list)); }
    // On failure `expected` is refreshed with the list now held.
    bool CompareExchange(Snapshot& expected, const Snapshot& desired) {
        return std::atomic_compare_exchange_weak(&_handlers, &expected, desired);
    }

    Snapshot _handlers;
};

}  // namespace Velt::Game
