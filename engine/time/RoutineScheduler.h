#pragma once

#include <memory>
#include <vector>

#include "engine/time/Routine.h"

namespace engine {

// Runs the timed routines: starts them, resumes them when their waits end, stops them.
// Owned by the Engine; components reach it through Component::StartRoutine.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();

    // Runs the routine at once up to its first wait.
    RoutineHandle Start(Component* owner, Routine routine);
    // Stops a routine and the nested routines it awaits. Safe from inside a routine: the
    // frame of a running routine is released when it next suspends.
    void Stop(detail::RoutineState& state);

    // Routine phase of a frame: resumes every routine whose seconds, frame or condition wait
    // has ended.
    void RunFrame();
    // After each fixed step's FixedUpdate: resumes the routines waiting for it.
    void RunFixedStep();

    [[nodiscard]] size_t ActiveCount() const { return _active.size() - _holes; }

    // Internal: used by the awaitables in Routine.h.
    void BeginWait(detail::RoutineState& state, detail::WaitKind kind, double seconds,
                   std::function<bool()> predicate);
    std::shared_ptr<detail::RoutineState> StartNested(detail::RoutineState& parent,
                                                      std::shared_ptr<detail::RoutineState> child);
    void AwaitHandle(detail::RoutineState& waiter, std::shared_ptr<detail::RoutineState> target);

private:
    void Resume(detail::RoutineState& state);
    void Finish(detail::RoutineState& state);
    void Release(detail::RoutineState& state);
    void Compact();

    std::vector<std::shared_ptr<detail::RoutineState>> _active;  // null = hole
    size_t _holes = 0;
};

}  // namespace engine
