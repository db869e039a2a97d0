/*
 * Implements the tween handle, which holds no tween data itself but looks up its slot in the
 * TweenSystem on each call. Setters go through Edit and return the handle, so chained calls keep
 * working, without effect, once the tween has ended. Queries, Complete and Kill return false for
 * such a handle. Start values of all kinds travel as a Vector4 tagged with the kind.
 */
#include "engine/tween/Tween.h"

#include "engine/services/Log.h"

#include "engine/Engine.h"
#include "engine/time/RoutineScheduler.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

namespace {
// Null both for a handle without a token and for a token that no longer points to a system.
TweenSystem* SystemOf(const std::shared_ptr<detail::TweenSystemToken>& token) {
    return token ? token->system : nullptr;
}

const char* KindName(int kind) {
    // Indexed by the numeric value of TweenSystem::Kind, so the order here must match that enum.
    static const char* const names[] = {"float", "Vector2", "Vector3", "rotation"};
    return names[kind];
}
}  // namespace

template <class F>
Tween& Tween::Edit(F&& edit) {
    // Resolved afresh on every call: the handle may be inert by now.
    TweenSystem* system = SystemOf(_token);
    if (TweenSystem::Slot* slot = system ? system->Resolve(*this) : nullptr) edit(*slot);
    return *this;
}

bool Tween::IsActive() const {
    const TweenSystem* system = SystemOf(_token);
    return system && system->Resolve(*this) != nullptr;
}

// False as well for a tween that is still waiting, although IsActive is true for it.
bool Tween::IsPlaying() const {
    const TweenSystem* system = SystemOf(_token);
    const TweenSystem::Slot* slot = system ? system->Resolve(*this) : nullptr;
    return slot && slot->phase == TweenSystem::Phase::Playing;
}

Tween& Tween::SetEase(Ease ease) {
    return Edit([&](TweenSystem::Slot& s) { s.ease = ease; });
}

Tween& Tween::SetDelay(float seconds) {
    return Edit([&](TweenSystem::Slot& s) {
        // Ignored once the tween has left the waiting phase; a negative delay becomes 0.
        if (s.phase == TweenSystem::Phase::Waiting) s.delay = seconds > 0.0f ? seconds : 0.0f;
    });
}

Tween& Tween::SetLoops(int count, LoopType type) {
    return Edit([&](TweenSystem::Slot& s) {
        // Any negative count is stored as -1, and 0 becomes a single run: -5 gives -1, 0 gives 1,
        // 3 stays 3.
        s.loops = count < 0 ? -1 : (count == 0 ? 1 : count);
        s.loopType = type;
    });
}

Tween& Tween::SetId(std::string id) {
    return Edit([&](TweenSystem::Slot& s) { s.id = std::move(id); });
}

Tween& Tween::SetTarget(Object* target) {
    return Edit([&](TweenSystem::Slot& s) {
        // Kept beside the reference so that a tween given no target stays distinct from one whose
        // target has since been deleted.
        s.hasTarget = target != nullptr;
        s.target = Ref<Object>(target);
    });
}

Tween& Tween::SetUnscaled(bool unscaled) {
    return Edit([&](TweenSystem::Slot& s) { s.unscaled = unscaled; });
}

Tween& Tween::SetRelative(bool relative) {
    return Edit([&](TweenSystem::Slot& s) {
        if (s.phase == TweenSystem::Phase::Waiting) s.relative = relative;
    });
}

Tween& Tween::SetFrom(int kind, const Vector4& packed) {
    return Edit([&](TweenSystem::Slot& s) {
        // The kind is checked before the phase, so a mismatched value is logged even when the
        // tween is already playing. Storing it would make the slot read the four numbers as
        // another type.
        if (static_cast<int>(s.kind) != kind) {
            Log::Error("Tween From ignored: a {} value given to a {} tween", KindName(kind),
                          KindName(static_cast<int>(s.kind)));
            return;
        }
        if (s.phase != TweenSystem::Phase::Waiting) return;
        s.from = packed;
        s.hasFrom = true;
    });
}

Tween& Tween::From(float value) {
    return SetFrom(static_cast<int>(TweenSystem::Kind::Float), Vector4(value, 0.0f, 0.0f, 0.0f));
}

Tween& Tween::From(const Vector2& value) {
    return SetFrom(static_cast<int>(TweenSystem::Kind::Vector2), Vector4(value, 0.0f, 0.0f));
}

Tween& Tween::From(const Vector3& value) {
    return SetFrom(static_cast<int>(TweenSystem::Kind::Vector3), Vector4(value, 0.0f));
}

Tween& Tween::From(const Quaternion& value) {
    // Normalized because only unit quaternions stand for rotations; the components are then packed
    // by name in x, y, z, w order.
    const Quaternion q = glm::normalize(value);
    return SetFrom(static_cast<int>(TweenSystem::Kind::Quaternion), Vector4(q.x, q.y, q.z, q.w));
}

// The slot holds one callback of this sort, so a second call replaces the first.
Tween& Tween::OnUpdate(std::function<void()> callback) {
    return Edit([&](TweenSystem::Slot& s) { s.onUpdate = std::move(callback); });
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    return Edit([&](TweenSystem::Slot& s) { s.onComplete = std::move(callback); });
}

bool Tween::Complete(bool withCallbacks) {
    TweenSystem* system = SystemOf(_token);
    return system && system->Complete(*this, withCallbacks);
}

bool Tween::Kill() {
    TweenSystem* system = SystemOf(_token);
    return system && system->Kill(*this);
}

void detail::TweenWait::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    // The condition holds its own copy of the handle and is polled once per frame. It ends when
    // the handle stops resolving, so a killed tween releases the routine just as a completed one
    // does.
    Engine::Current().Routines().BeginWait(*h.promise().state, WaitKind::Until, 0.0,
                                           [t = tween] { return !t.IsActive(); });
}

}  // namespace engine
