/*
 * Drives coroutines by recording in each state what it waits for and resuming it when a frame, a
 * fixed step or the end of another routine satisfies that. A co_await calls BeginWait, StartNested
 * or AwaitHandle while the coroutine is still inside Resume; RunFrame and RunFixedStep later poll
 * the list, while Finish wakes waiters directly. States refer to their place in the list by slot,
 * so ended routines leave null holes that only Compact removes.
 */
#include "engine/time/RoutineScheduler.h"

#include "engine/Engine.h"
#include "engine/time/GameClock.h"

namespace engine {

using detail::RoutineState;
using detail::WaitKind;

namespace {
// Float frame times summed over many frames land a hair short of round targets.
constexpr double kTimeTolerance = 1e-6;
}

Routine::~Routine() {
    // Only a routine that was never started or awaited still has its state here; Release and
    // co_await empty it. Destroying the frame also destroys the promise's reference to the state,
    // but _state keeps it valid for the next write.
    if (_state && _state->handle) {
        _state->handle.destroy();
        _state->handle = nullptr;
    }
}

bool Routine::Awaiter::await_suspend(std::coroutine_handle<promise_type> parent) {
    if (!child) return false;
    RoutineState& parentState = *parent.promise().state;
    auto started = Engine::Current().Routines().StartNested(parentState, std::move(child));
    // The child may have run to its end inside StartNested. Finish skipped this parent then
    // because it was still running, so returning false is what lets it continue.
    if (!started || started->done) {
        parentState.wait = WaitKind::None;
        parentState.child.reset();
        return false;  // finished without waiting: carry on at once
    }
    return true;
}

void RoutineHandle::Stop() {
    if (_state && !_state->done && Engine::HasCurrent()) Engine::Current().Routines().Stop(*_state);
}

void RoutineHandle::Awaiter::await_suspend(std::coroutine_handle<Routine::promise_type> waiter) const {
    Engine::Current().Routines().AwaitHandle(*waiter.promise().state, target);
}

void detail::SimpleWait::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    Engine::Current().Routines().BeginWait(*h.promise().state, kind, seconds, std::move(predicate));
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& s : _active) {
        if (s && s->handle) {
            // Marked done before the frame is destroyed, so a Stop through a handle to this
            // routine during that destruction does nothing.
            s->done = true;
            s->handle.destroy();
            s->handle = nullptr;
        }
    }
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    std::shared_ptr<RoutineState> state = routine.Release();
    if (!state) return {};
    state->owner = owner;
    state->slot = static_cast<long long>(_active.size());
    // Listed before the first Resume, because a co_await in the first steps looks the routine up
    // by its slot.
    _active.push_back(state);
    Resume(*state);
    return RoutineHandle(state);
}

std::shared_ptr<RoutineState> RoutineScheduler::StartNested(RoutineState& parent, std::shared_ptr<RoutineState> child) {
    child->owner = parent.owner;
    child->parent = &parent;
    child->slot = static_cast<long long>(_active.size());
    _active.push_back(child);
    parent.child = child;
    parent.wait = WaitKind::Routine;
    // The list holds weak references: the parent already owns the child, and a strong one back
    // would form a cycle.
    child->waiters.push_back(_active[parent.slot]);
    Resume(*child);
    return child;
}

void RoutineScheduler::AwaitHandle(RoutineState& waiter, std::shared_ptr<RoutineState> target) {
    waiter.wait = WaitKind::Routine;
    waiter.awaited = target;
    target->waiters.push_back(_active[waiter.slot]);
}

void RoutineScheduler::BeginWait(RoutineState& state, WaitKind kind, double seconds, std::function<bool()> predicate) {
    const GameClock& clock = Engine::Current().Clock();
    state.wait = kind;
    // Every wait lasts at least until the next frame.
    state.frame = clock.FrameCount() + 1;
    // At game time 2.0, a wait of 0.5 s sets until to 2.5. A fixed-step wait replaces the frame
    // number with a step number, which RunFixedStep compares.
    switch (kind) {
        case WaitKind::Seconds: state.until = clock.Time() + seconds; break;
        case WaitKind::SecondsUnscaled: state.until = clock.UnscaledTime() + seconds; break;
        case WaitKind::Until: state.predicate = std::move(predicate); break;
        case WaitKind::FixedStep: state.frame = clock.FixedStepCount() + 1; break;
        default: break;
    }
}

void RoutineScheduler::Resume(RoutineState& state) {
    // Cleared before resuming, since the coroutine sets its next wait during resume(); clearing
    // afterwards would erase it.
    state.wait = WaitKind::None;
    state.predicate = nullptr;
    state.running = true;
    state.handle.resume();
    state.running = false;
    if (state.stopped) {
        Release(state);
    } else if (state.handle.done()) {
        Finish(state);
    }
}

// Ends a routine that ran to its final suspend point. The frame is destroyed first, so its locals
// are gone before a waiter carries on. The waiters are moved out because resuming them can run
// arbitrary routine code, including further calls to Finish.
void RoutineScheduler::Finish(RoutineState& state) {
    state.done = true;
    auto waiters = std::move(state.waiters);
    state.waiters.clear();
    Release(state);
    for (auto& w : waiters) {
        std::shared_ptr<RoutineState> s = w.lock();
        if (!s || s->done || s->running || s->wait != WaitKind::Routine) continue;
        // A waiter may have moved on since it registered and now be waiting for a different
        // routine.
        if (s->child.get() != &state && s->awaited.get() != &state) continue;
        s->child.reset();
        s->awaited.reset();
        Resume(*s);  // a waiter carries on in the same frame
    }
}

// Stops the nested child first, then the routine itself. Unlike Finish, it resumes nobody: waiters
// by handle are switched to a frame wait. A running routine keeps its frame, which cannot be
// destroyed while executing; Resume releases it after the next suspend.
void RoutineScheduler::Stop(RoutineState& state) {
    if (state.done) return;
    state.stopped = true;
    state.done = true;
    if (state.child) Stop(*state.child);
    // Waiters by handle carry on next frame; a nested parent is stopped with its child's owner.
    const long long next = Engine::Current().Clock().FrameCount() + 1;
    for (auto& w : state.waiters) {
        if (auto s = w.lock(); s && !s->done && s->wait == WaitKind::Routine && s->awaited.get() == &state) {
            s->awaited.reset();
            s->wait = WaitKind::Frame;
            s->frame = next;
        }
    }
    state.waiters.clear();
    if (!state.running) Release(state);
}

void RoutineScheduler::Release(RoutineState& state) {
    state.done = true;
    state.child.reset();
    state.awaited.reset();
    state.predicate = nullptr;
    if (state.slot >= 0 && state.slot < static_cast<long long>(_active.size()) && _active[state.slot].get() == &state) {
        // Keep the state alive until this function returns; handles may hold it longer.
        std::shared_ptr<RoutineState> keep = std::move(_active[state.slot]);
        state.slot = -1;
        ++_holes;
        if (state.handle) {
            std::coroutine_handle<> h = state.handle;
            // Cleared before destroy(), so destructors of the frame's locals cannot reach this
            // handle and destroy the frame twice.
            state.handle = nullptr;
            h.destroy();
        }
        return;
    }
    if (state.handle) {
        std::coroutine_handle<> h = state.handle;
        state.handle = nullptr;
        h.destroy();
    }
}

void RoutineScheduler::RunFrame() {
    const GameClock& clock = Engine::Current().Clock();
    const long long frame = clock.FrameCount();
    // Routines started during the loop are appended past count and have already run to their first
    // wait. Access is by index because such an append may reallocate the list.
    const size_t count = _active.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineState* s = _active[i].get();
        if (!s || s->done || s->running || frame < s->frame) continue;
        bool ready = false;
        switch (s->wait) {
            // With until at 2.5, a clock at 2.4999995 already counts as having arrived, which
            // saves waiting a whole extra frame.
            case WaitKind::Seconds: ready = clock.Time() + kTimeTolerance >= s->until; break;
            case WaitKind::SecondsUnscaled: ready = clock.UnscaledTime() + kTimeTolerance >= s->until; break;
            case WaitKind::Frame: ready = true; break;
            case WaitKind::Until: ready = !s->predicate || s->predicate(); break;
            default: break;
        }
        if (ready) {
            std::shared_ptr<RoutineState> keep = _active[i];
            Resume(*keep);
        }
    }
    Compact();
}

void RoutineScheduler::RunFixedStep() {
    const long long step = Engine::Current().Clock().FixedStepCount();
    const size_t count = _active.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineState* s = _active[i].get();
        if (!s || s->done || s->running || s->wait != WaitKind::FixedStep || step < s->frame) continue;
        std::shared_ptr<RoutineState> keep = _active[i];
        Resume(*keep);
    }
}

void RoutineScheduler::Compact() {
    // Waits until at least half the entries are holes: 4 of 10 are left alone, 5 of 10 are packed.
    // It runs only after RunFrame's loop, as moving entries during a loop would skip some.
    if (_holes == 0 || _holes * 2 < _active.size()) return;
    size_t w = 0;
    for (size_t r = 0; r < _active.size(); ++r) {
        if (_active[r]) {
            _active[r]->slot = static_cast<long long>(w);
            if (w != r) _active[w] = std::move(_active[r]);
            ++w;
        }
    }
    _active.resize(w);
    _holes = 0;
}

}  // namespace engine
