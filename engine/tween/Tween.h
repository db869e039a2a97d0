#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/time/Routine.h"
#include "engine/tween/Ease.h"

namespace engine {

class Object;
class TweenSystem;

// How a looping tween starts its next loop: from the start again, or back the way it came.
enum class LoopType { Restart, Yoyo };

namespace detail {
// Shared by a tween system and every handle to its tweens; cleared when the system goes, so
// a handle that outlives its engine reads as inert.
struct TweenSystemToken {
    TweenSystem* system = nullptr;
};
}  // namespace detail

// A handle to one tween of a TweenSystem (see TweenSystem.h for the timeline rules).
//
// Handles are small values: copy them freely, keep them as long as you like. A handle never
// dangles: once its tween has completed or been killed (or its engine is gone) it is inert,
// IsActive() reads false and every setter and control call does nothing.
//
// The setters are fluent and meant to be chained right after creation:
//
//   engine.Tweens().To(&camera, getSize, setSize, 6.0f, 0.4f).SetEase(engine::Ease::InOutSine);
//   TweenLocalScale(transform, Vector3(1.2f), 0.5f).SetLoops(-1, LoopType::Yoyo);
//
// Settings take effect from the tween's next update. Delay, From and Relative concern the
// start of the tween: they are ignored once it plays.
class Tween {
public:
    Tween() = default;  // inert

    // The tween exists: neither completed nor killed.
    [[nodiscard]] bool IsActive() const;
    // Active and past its delay: its value is moving.
    [[nodiscard]] bool IsPlaying() const;
    explicit operator bool() const { return IsActive(); }

    // Easing curve (DefaultEase, OutQuad, unless set).
    Tween& SetEase(Ease ease);
    // Seconds of the tween's clock to wait before it reads its start and plays. Negative: 0.
    Tween& SetDelay(float seconds);
    // Plays `count` loops (1 = once, the default; 0 counts as 1; any negative count is
    // endless), each restarting from the start or, with Yoyo, going back the way it came (so
    // an even count ends at the start).
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    // Identifier for TweenSystem::KillId / CompleteId. Empty: none.
    Tween& SetId(std::string id);
    // The object the tween belongs to: it is found by KillTarget / CompleteTarget and stops
    // silently (no setter call, no callback) once that object has been deleted.
    Tween& SetTarget(Object* target);
    // Runs on the unscaled clock (plays while the time scale is 0) instead of game time.
    Tween& SetUnscaled(bool unscaled = true);
    // The end value is an offset from the start value read when the tween starts playing
    // (for rotations: the end rotation is applied after the start one).
    Tween& SetRelative(bool relative = true);
    // Starts from this value instead of reading the current one. The value is applied at the
    // tween's first update, before its delay, so a delayed fade-in is hidden while it waits.
    // It must be of the tween's own kind; a mismatch is logged and ignored.
    Tween& From(float value);
    Tween& From(const Vector2& value);
    Tween& From(const Vector3& value);
    Tween& From(const Quaternion& value);
    // Called after every update that changed the value (also the last one).
    Tween& OnUpdate(std::function<void()> callback);
    // Called once when the tween has played all its loops (or is completed with callbacks).
    // Never called for a killed tween, an endless one that is not completed, or one whose
    // target has been deleted.
    Tween& OnComplete(std::function<void()> callback);

    // Shortcuts for TweenSystem::Complete and TweenSystem::Kill.
    bool Complete(bool withCallbacks = false);
    bool Kill();

    friend bool operator==(const Tween& a, const Tween& b) {
        return a._token == b._token && a._index == b._index && a._generation == b._generation;
    }

private:
    friend class TweenSystem;
    Tween(std::shared_ptr<detail::TweenSystemToken> token, std::uint32_t index, std::uint32_t generation)
        : _token(std::move(token)), _index(index), _generation(generation) {}
    // Applies `edit` to the tween's slot when the handle is live.
    template <class F>
    Tween& Edit(F&& edit);
    Tween& SetFrom(int kind, const Vector4& packed);

    std::shared_ptr<detail::TweenSystemToken> _token;
    std::uint32_t _index = 0;
    std::uint32_t _generation = 0;
};

namespace detail {
struct TweenWait {
    Tween tween;
    bool await_ready() const { return !tween.IsActive(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits inside a routine until the tween has completed or been killed (at once when it
// already has). Tweens advance after the routine phase, so a routine waiting for a tween that
// ends in frame F resumes in the routine phase of frame F + 1.
[[nodiscard]] inline detail::TweenWait WaitForTween(Tween tween) { return {std::move(tween)}; }

}  // namespace engine

SF_ENUM(engine::LoopType, {"Restart", engine::LoopType::Restart}, {"Yoyo", engine::LoopType::Yoyo});
