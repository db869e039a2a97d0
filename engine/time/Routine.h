#pragma once

#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/time/RoutineFramePool.h"

namespace engine {

class Component;
class RoutineScheduler;

namespace detail {

enum class WaitKind { None, Seconds, SecondsUnscaled, Frame, Until, FixedStep, Routine };

struct RoutineState {
    std::coroutine_handle<> handle;
    Component* owner = nullptr;  // null for routines run without an owner (tests, tools)
    RoutineState* parent = nullptr;  // the routine awaiting this one as a nested call
    std::shared_ptr<RoutineState> child;  // nested routine this one awaits (owned)
    std::shared_ptr<RoutineState> awaited;  // routine awaited by handle (not owned)
    WaitKind wait = WaitKind::None;
    double until = 0.0;  // Seconds: clock time at which the wait ends
    std::function<bool()> predicate;
    long long frame = 0;  // Frame / FixedStep: the counter value that ends the wait
    std::vector<std::weak_ptr<RoutineState>, RoutineAllocator<std::weak_ptr<RoutineState>>> waiters;  // routines awaiting this one
    long long slot = -1;   // index in the scheduler's list
    bool running = false;  // inside resume()
    bool done = false;     // finished or stopped
    bool stopped = false;
};

}  // namespace detail

// The return type of a timed routine (a C++20 coroutine):
//
//   engine::Routine Blink(int times) {
//       for (int i = 0; i < times; ++i) {
//           _light->SetActive(!_light->ActiveSelf());
//           co_await engine::WaitForSeconds(0.5f);
//       }
//   }
//   StartRoutine(Blink(3));
//
// A Routine does nothing until it is started on a component (Component::StartRoutine) or
// awaited inside another routine (`co_await Blink(3);`: the nested routine runs at once,
// belongs to the waiter, and is stopped with it).
class Routine {
public:
    // The frame, its state and its waiters' list live in RoutineFramePool's recycled blocks.
    struct promise_type {
        std::shared_ptr<detail::RoutineState> state =
            std::allocate_shared<detail::RoutineState>(RoutineAllocator<detail::RoutineState>());
        static void* operator new(std::size_t size) { return RoutineFramePool::Shared().Allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            RoutineFramePool::Shared().Deallocate(frame, size);
        }
        Routine get_return_object() {
            state->handle = std::coroutine_handle<promise_type>::from_promise(*this);
            return Routine(state);
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };

    Routine(Routine&& other) noexcept : _state(std::exchange(other._state, nullptr)) {}
    Routine& operator=(Routine&&) = delete;
    Routine(const Routine&) = delete;
    ~Routine();

    // Nested call: `co_await Child();`.
    struct Awaiter {
        std::shared_ptr<detail::RoutineState> child;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(std::coroutine_handle<promise_type> parent);
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() && { return Awaiter{std::exchange(_state, nullptr)}; }

private:
    friend class RoutineScheduler;
    explicit Routine(std::shared_ptr<detail::RoutineState> state) : _state(std::move(state)) {}
    std::shared_ptr<detail::RoutineState> Release() { return std::exchange(_state, nullptr); }

    std::shared_ptr<detail::RoutineState> _state;  // until started
};

// Refers to a started routine; never dangles. Awaiting a handle waits until that routine ends.
class RoutineHandle {
public:
    RoutineHandle() = default;
    [[nodiscard]] bool IsRunning() const { return _state && !_state->done; }
    explicit operator bool() const { return IsRunning(); }
    // Stops the routine and its nested routines; its remaining steps never run.
    void Stop();

    struct Awaiter {
        std::shared_ptr<detail::RoutineState> target;
        bool await_ready() const noexcept { return !target || target->done; }
        void await_suspend(std::coroutine_handle<Routine::promise_type> waiter) const;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const { return Awaiter{_state}; }

    friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) { return a._state == b._state; }

private:
    friend class RoutineScheduler;
    friend class Component;
    explicit RoutineHandle(std::shared_ptr<detail::RoutineState> s) : _state(std::move(s)) {}
    std::shared_ptr<detail::RoutineState> _state;
};

namespace detail {
struct SimpleWait {
    WaitKind kind;
    double seconds = 0.0;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits `seconds` of game time (stalls while the time scale is 0). Resumes in the routine
// phase of the first frame whose game time has reached the start time plus `seconds`.
[[nodiscard]] inline detail::SimpleWait WaitForSeconds(float seconds) {
    return {detail::WaitKind::Seconds, seconds, {}};
}
// The same on the unscaled clock.
[[nodiscard]] inline detail::SimpleWait WaitForSecondsRealtime(float seconds) {
    return {detail::WaitKind::SecondsUnscaled, seconds, {}};
}
// Resumes in the routine phase of the next frame.
[[nodiscard]] inline detail::SimpleWait NextFrame() { return {detail::WaitKind::Frame, 0.0, {}}; }
// Checks the condition once per frame from the next frame on; resumes when it holds.
//
// GCC 12 destroys a lambda that is a temporary of a co_await expression twice. Capture only
// trivially destructible values there (`this`, raw pointers, numbers), or name the wait first:
//   auto done = engine::WaitUntil([op] { return op->IsDone(); });  // op: a shared_ptr
//   co_await done;
[[nodiscard]] inline detail::SimpleWait WaitUntil(std::function<bool()> condition) {
    return {detail::WaitKind::Until, 0.0, std::move(condition)};
}
// Resumes right after the next fixed step's FixedUpdate calls.
[[nodiscard]] inline detail::SimpleWait WaitForFixedUpdate() { return {detail::WaitKind::FixedStep, 0.0, {}}; }

}  // namespace engine
