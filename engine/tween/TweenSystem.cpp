/*
 * Runs tweens out of a paged pool of slots that handles address by index and generation. Each `To`
 * overload ends in `Create`, which takes a slot off `_free` and appends its index to `_order`;
 * `Update` then walks `_order`, using `Begin` to fix the start and end values, `Apply` to write
 * the current one and `Finish` to end the tween. Stopping a tween only marks its slot dead, and
 * `Sweep` later moves it from `_order` back to `_free`. `_busy` is above zero while user callbacks
 * may run, and neither sweeping nor a nested `Update` happens until it is back at zero.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/services/Log.h"

#include "engine/time/GameClock.h"

namespace engine {

namespace {
// Float frame times summed over many frames land a hair short of round targets.
constexpr double kTimeTolerance = 1e-6;
// Pages reserved up front, before any SetCapacity.
constexpr int kInitialCapacity = 256;

Vector4 Pack(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
// The constructor takes w first, while the packed form keeps it last.
Quaternion Unpack(const Vector4& v) { return Quaternion(v.w, v.x, v.y, v.z); }
}  // namespace

// Handles share the token, not the system, so they can still ask whether the system exists after
// it has gone.
TweenSystem::TweenSystem(const GameClock& clock)
    : _clock(clock), _token(std::make_shared<detail::TweenSystemToken>()) {
    _token->system = this;
    Reserve(kInitialCapacity);
}

TweenSystem::~TweenSystem() { _token->system = nullptr; }

// One negative figure rejects the whole call, including the valid one.
void TweenSystem::SetCapacity(int tweens, int sequences) {
    if (tweens < 0 || sequences < 0) {
        Log::Warning("Tween capacity {} tweens, {} sequences ignored: figures must not be negative", tweens, sequences);
        return;
    }
    Reserve(tweens);
    _sequenceCapacity = std::max(_sequenceCapacity, sequences);
}

// Grows by whole pages of 256, so a request for 257 tweens gives 512 slots. Pages are held by
// pointer, so references to existing slots stay valid when a callback creates a tween and the pool
// grows. Each index sits in either `_free` or `_order`, so reserving both to the full capacity
// spares later pushes an allocation.
void TweenSystem::Reserve(int tweens) {
    while (_capacity < tweens) {
        const auto first = static_cast<std::uint32_t>(_pages.size()) * kPageSize;
        _pages.push_back(std::make_unique<Page>());
        _capacity += static_cast<int>(kPageSize);
        _free.reserve(static_cast<size_t>(_capacity));
        _order.reserve(static_cast<size_t>(_capacity));
        // Stack order: the lowest index is used first.
        for (std::uint32_t i = kPageSize; i-- > 0;) _free.push_back(first + i);
    }
}

// The overloads without a target pass null on, and the targeted ones check the getter and setter.
Tween TweenSystem::To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
    return To(nullptr, std::move(getter), std::move(setter), end, duration);
}

Tween TweenSystem::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
                      float duration) {
    return To(nullptr, std::move(getter), std::move(setter), end, duration);
}

Tween TweenSystem::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                      float duration) {
    return To(nullptr, std::move(getter), std::move(setter), end, duration);
}

Tween TweenSystem::To(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter, Quaternion end,
                      float duration) {
    return To(nullptr, std::move(getter), std::move(setter), end, duration);
}

Tween TweenSystem::To(Object* target, std::function<float()> getter, std::function<void(float)> setter, float end,
                      float duration) {
    if (!getter || !setter) {
        Log::Error("Tween not started: a float tween needs both a getter and a setter");
        return {};
    }
    return Create(target, Kind::Float, Access<float>{std::move(getter), std::move(setter)}, Vector4(end, 0, 0, 0),
                  duration);
}

Tween TweenSystem::To(Object* target, std::function<Vector2()> getter, std::function<void(Vector2)> setter,
                      Vector2 end, float duration) {
    if (!getter || !setter) {
        Log::Error("Tween not started: a Vector2 tween needs both a getter and a setter");
        return {};
    }
    return Create(target, Kind::Vector2, Access<Vector2>{std::move(getter), std::move(setter)},
                  Vector4(end, 0, 0), duration);
}

Tween TweenSystem::To(Object* target, std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                      Vector3 end, float duration) {
    if (!getter || !setter) {
        Log::Error("Tween not started: a Vector3 tween needs both a getter and a setter");
        return {};
    }
    return Create(target, Kind::Vector3, Access<Vector3>{std::move(getter), std::move(setter)}, Vector4(end, 0),
                  duration);
}

// The end rotation is normalised here because slerp expects unit quaternions.
Tween TweenSystem::To(Object* target, std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
                      Quaternion end, float duration) {
    if (!getter || !setter) {
        Log::Error("Tween not started: a rotation tween needs both a getter and a setter");
        return {};
    }
    return Create(target, Kind::Quaternion, Access<Quaternion>{std::move(getter), std::move(setter)},
                  Pack(glm::normalize(end)), duration);
}

// `kind` must name the alternative held by `access`, since `Read` and `Write` pick the accessor by
// `kind` alone. The identifier and callbacks are not reset here: `Sweep` cleared them before the
// slot became free.
Tween TweenSystem::Create(Object* target, Kind kind, Accessors access, const Vector4& end, float duration) {
    // Written as a negated comparison so that NaN, which fails every ordered comparison, is caught
    // as well.
    if (!(duration >= 0.0f)) {
        Log::Warning("Tween duration {} is negative or not a number; the tween ends at its first update", duration);
        duration = 0.0f;
    }
    // Dead slots are reclaimed before the pool grows, but only when idle: a sweep during an update
    // or a completion would shift `_order` under the loop walking it and could destroy a callback
    // still in use.
    if (_free.empty() && _deadCount > 0 && _busy == 0) Sweep();
    if (_free.empty()) Reserve(_capacity + 1);
    const std::uint32_t index = _free.back();
    _free.pop_back();
    Slot& s = At(index);
    s.phase = Phase::Waiting;
    s.kind = kind;
    s.ease = DefaultEase;
    s.loopType = LoopType::Restart;
    s.fresh = true;
    s.unscaled = false;
    s.relative = false;
    s.hasFrom = false;
    s.hasTarget = target != nullptr;
    s.loops = 1;
    s.duration = duration;
    s.delay = 0.0f;
    s.elapsed = 0.0;
    s.createdFrame = _clock.FrameCount();
    s.start = Vector4(0.0f);
    s.end = end;
    s.from = Vector4(0.0f);
    s.target = Ref<Object>(target);
    s.access = std::move(access);
    _order.push_back(index);
    ++_activeCount;
    return Tween(_token, index, s.generation);
}

// Returns null unless the handle belongs to this system and its generation is still the slot's.
// `KillSlot` raises the generation, so an old handle cannot reach the next tween placed in the
// same slot.
TweenSystem::Slot* TweenSystem::Resolve(const Tween& tween) {
    if (!tween._token || tween._token->system != this) return nullptr;
    if (tween._index >= static_cast<std::uint32_t>(_capacity)) return nullptr;
    Slot& s = At(tween._index);
    if (s.generation != tween._generation || s.phase == Phase::Free || s.phase == Phase::Dead) return nullptr;
    return &s;
}

const TweenSystem::Slot* TweenSystem::Resolve(const Tween& tween) const {
    return const_cast<TweenSystem*>(this)->Resolve(tween);
}

Vector4 TweenSystem::Read(const Slot& slot) {
    switch (slot.kind) {
        case Kind::Float: return Vector4(std::get_if<Access<float>>(&slot.access)->get(), 0, 0, 0);
        case Kind::Vector2: return Vector4(std::get_if<Access<Vector2>>(&slot.access)->get(), 0, 0);
        case Kind::Vector3: return Vector4(std::get_if<Access<Vector3>>(&slot.access)->get(), 0);
        case Kind::Quaternion: return Pack(std::get_if<Access<Quaternion>>(&slot.access)->get());
    }
    return Vector4(0.0f);
}

void TweenSystem::Write(const Slot& slot, const Vector4& v) {
    switch (slot.kind) {
        case Kind::Float: std::get_if<Access<float>>(&slot.access)->set(v.x); break;
        case Kind::Vector2: std::get_if<Access<Vector2>>(&slot.access)->set(Vector2(v)); break;
        case Kind::Vector3: std::get_if<Access<Vector3>>(&slot.access)->set(Vector3(v)); break;
        case Kind::Quaternion: std::get_if<Access<Quaternion>>(&slot.access)->set(Unpack(v)); break;
    }
}

// Vectors and floats are not clamped: from 0 to 10, an eased value of 1.2 gives 12.
Vector4 TweenSystem::Interpolate(const Slot& slot, float eased) {
    if (slot.kind == Kind::Quaternion) return Pack(glm::slerp(Unpack(slot.start), Unpack(slot.end), eased));
    return slot.start + (slot.end - slot.start) * eased;
}

// With Yoyo, an even loop count ends at the start value and an odd one at the end value. For an
// endless Yoyo of duration 1, play time 0.5 is in loop 0 and gives the end, while 1.5 is in loop 1
// and gives the start. A tween completed during its delay has no play time yet and takes the end.
Vector4 TweenSystem::FinalValue(const Slot& slot) {
    if (slot.loopType != LoopType::Yoyo) return slot.end;
    if (slot.loops > 0) return slot.loops % 2 == 0 ? slot.start : slot.end;
    // Endless: the end of the loop under way.
    const double playTime = slot.elapsed - slot.delay;
    if (slot.phase != Phase::Playing || slot.duration <= 0.0f || playTime <= 0.0) return slot.end;
    const auto loop = static_cast<long long>(std::floor((playTime + kTimeTolerance) / slot.duration));
    return loop % 2 == 0 ? slot.end : slot.start;
}

// Runs once per tween, as the switch to Playing prevents a second call from adding a relative
// offset again. A float offset of 2 read at a start of 3 becomes an end of 5.
void TweenSystem::Begin(Slot& slot) {
    const Vector4 start = slot.hasFrom ? slot.from : Read(slot);
    if (slot.phase != Phase::Waiting) return;  // the getter stopped it
    slot.start = start;
    if (slot.relative) {
        // The right-hand factor acts first, so the start rotation comes before the offset.
        // Normalising removes rounding error from the product.
        slot.end = slot.kind == Kind::Quaternion ? Pack(glm::normalize(Unpack(slot.end) * Unpack(start)))
                                                 : start + slot.end;
    }
    slot.phase = Phase::Playing;
}

// Zero duration counts as finished even for an endless tween, which also keeps the divisions below
// away from zero. With duration 0.5 and 3 loops, the last update is the one reaching 1.5.
bool TweenSystem::Apply(Slot& slot, double playTime) {
    bool last = slot.duration <= 0.0f;
    if (!last && slot.loops > 0) {
        last = playTime + kTimeTolerance >= static_cast<double>(slot.duration) * slot.loops;
    }
    Vector4 value;
    if (last) {
        value = FinalValue(slot);
    } else {
        // A loop boundary belongs to the next loop.
        const double loop = std::floor((playTime + kTimeTolerance) / slot.duration);
        // The tolerance can round up into a loop that has not quite begun, leaving a tiny negative
        // remainder, which the clamp turns into 0.
        const double local = std::clamp(playTime - loop * slot.duration, 0.0, static_cast<double>(slot.duration));
        float t = static_cast<float>(local / slot.duration);
        // Odd loops run backwards: with duration 0.5, play time 0.7 is 0.2 into loop 1, so t goes
        // from 0.4 to 0.6.
        if (slot.loopType == LoopType::Yoyo && static_cast<long long>(loop) % 2 != 0) t = 1.0f - t;
        value = Interpolate(slot, Evaluate(slot.ease, t));
    }
    Write(slot, value);
    // The setter is user code and may have stopped the tween, so the phase is tested again.
    if (slot.phase == Phase::Playing) RunOnUpdate(slot);
    // Reports the end only while still playing; otherwise `Finish` would kill a dead slot and
    // count it twice.
    return last && slot.phase == Phase::Playing;
}

void TweenSystem::RunOnUpdate(Slot& slot) {
    if (!slot.onUpdate) return;
    // Held aside while it runs, so that the callback may replace it or kill its own tween.
    std::function<void()> callback = std::move(slot.onUpdate);
    // A moved-from function has an unspecified state, so it is emptied explicitly for the test
    // after the call.
    slot.onUpdate = nullptr;
    callback();
    if (!slot.onUpdate && slot.phase == Phase::Playing) slot.onUpdate = std::move(callback);
}

// The slot must not be dead already, or both counters drift. Its callbacks and accessors stay in
// place until `Sweep`, because one of them may be what called this.
void TweenSystem::KillSlot(Slot& slot) {
    slot.phase = Phase::Dead;
    ++slot.generation;
    --_activeCount;
    ++_deadCount;
}

void TweenSystem::Finish(Slot& slot) {
    // The tween is over before its completion runs: the callback sees it inactive and may
    // start new tweens or kill others.
    std::function<void()> onComplete = std::move(slot.onComplete);
    KillSlot(slot);
    if (onComplete) onComplete();
}

// Takes a slot that is not dead. A deleted target ends the tween without touching its value, and
// that still counts as stopped.
bool TweenSystem::CompleteSlot(Slot& slot, bool withCallbacks) {
    if (TargetGone(slot)) {
        KillSlot(slot);
        return true;
    }
    ++_busy;
    // A waiting tween skips the rest of its delay but still needs `Begin`, since a relative end or
    // an even Yoyo count depends on the start value.
    if (slot.phase == Phase::Waiting) {
        slot.fresh = false;
        Begin(slot);
    }
    if (slot.phase == Phase::Playing) {
        Write(slot, FinalValue(slot));
        if (withCallbacks && slot.phase == Phase::Playing) RunOnUpdate(slot);
        // The setter or OnUpdate may have stopped the tween, in which case it must not be ended
        // again.
        if (slot.phase == Phase::Playing) {
            if (withCallbacks) {
                Finish(slot);
            } else {
                KillSlot(slot);
            }
        }
    }
    --_busy;
    return true;
}

bool TweenSystem::Complete(const Tween& tween, bool withCallbacks) {
    Slot* s = Resolve(tween);
    return s && CompleteSlot(*s, withCallbacks);
}

bool TweenSystem::Kill(const Tween& tween) {
    Slot* s = Resolve(tween);
    if (!s) return false;
    KillSlot(*s);
    return true;
}

int TweenSystem::CompleteTarget(const Object* target, bool withCallbacks) {
    if (!target) return 0;
    int count = 0;
    ++_busy;  // keeps _order in place while callbacks run
    // Tweens that callbacks add lie beyond `n`, so a completion that starts another tween on the
    // same target cannot keep the loop going. Entries are reached by index because such additions
    // may reallocate `_order`.
    const size_t n = _order.size();
    for (size_t i = 0; i < n; ++i) {
        Slot& s = At(_order[i]);
        if (s.phase == Phase::Dead || !s.hasTarget || s.target.Get() != target) continue;
        count += CompleteSlot(s, withCallbacks) ? 1 : 0;
    }
    --_busy;
    return count;
}

// Needs no `_busy` guard, as killing runs no user code and leaves `_order` unchanged.
int TweenSystem::KillTarget(const Object* target) {
    if (!target) return 0;
    int count = 0;
    for (std::uint32_t index : _order) {
        Slot& s = At(index);
        if (s.phase == Phase::Dead || !s.hasTarget || s.target.Get() != target) continue;
        KillSlot(s);
        ++count;
    }
    return count;
}

int TweenSystem::CompleteId(std::string_view id, bool withCallbacks) {
    // Tweens without an identifier hold an empty one, so an empty search would match all of them.
    if (id.empty()) return 0;
    int count = 0;
    ++_busy;
    const size_t n = _order.size();
    for (size_t i = 0; i < n; ++i) {
        Slot& s = At(_order[i]);
        if (s.phase == Phase::Dead || s.id != id) continue;
        count += CompleteSlot(s, withCallbacks) ? 1 : 0;
    }
    --_busy;
    return count;
}

int TweenSystem::KillId(std::string_view id) {
    if (id.empty()) return 0;
    int count = 0;
    for (std::uint32_t index : _order) {
        Slot& s = At(index);
        if (s.phase == Phase::Dead || s.id != id) continue;
        KillSlot(s);
        ++count;
    }
    return count;
}

int TweenSystem::KillAll() {
    int count = 0;
    for (std::uint32_t index : _order) {
        Slot& s = At(index);
        if (s.phase == Phase::Dead) continue;
        KillSlot(s);
        ++count;
    }
    return count;
}

// Each setter, getter or callback may stop the tween at hand, so the phase is checked after each
// step that runs one.
void TweenSystem::Update() {
    if (_busy > 0) return;
    ++_busy;
    const long long frame = _clock.FrameCount();
    const double scaled = _clock.DeltaTime();
    const double unscaled = _clock.UnscaledDeltaTime();
    // Tweens created from here on are beyond `count` and wait for the next update.
    const size_t count = _order.size();
    for (size_t i = 0; i < count; ++i) {
        Slot& s = At(_order[i]);
        if (s.phase == Phase::Dead) continue;
        if (TargetGone(s)) {
            KillSlot(s);
            continue;
        }
        double dt = s.unscaled ? unscaled : scaled;
        if (s.fresh) {
            s.fresh = false;
            // Created earlier in this frame: the frame's time had passed already.
            if (s.createdFrame == frame) dt = 0.0;
            // Without a delay this write is unnecessary, because `Begin` and `Apply` set the value
            // in this same update.
            if (s.hasFrom && s.delay > 0.0f) {
                Write(s, s.from);
                if (s.phase == Phase::Dead) continue;
            }
        }
        s.elapsed += dt;
        if (s.phase == Phase::Waiting) {
            if (s.elapsed + kTimeTolerance < s.delay) continue;
            Begin(s);
            if (s.phase != Phase::Playing) continue;
        }
        // Time beyond the delay carries over: with a delay of 0.5 and 0.51 elapsed, the tween
        // starts at play time 0.01.
        if (Apply(s, s.elapsed - s.delay)) Finish(s);
    }
    --_busy;
    if (_deadCount > 0) Sweep();
}

// Call only while `_busy` is 0. Compacts `_order` in place: from 4, 7, 2 with 7 dead it leaves 4,
// 2 and puts 7 on top of the free stack, to be used next.
void TweenSystem::Sweep() {
    size_t w = 0;
    for (std::uint32_t index : _order) {
        Slot& s = At(index);
        if (s.phase != Phase::Dead) {
            _order[w++] = index;
            continue;
        }
        // Releases what the callbacks captured; none of them is running now.
        s.access = Access<float>{};
        s.onUpdate = nullptr;
        s.onComplete = nullptr;
        s.id.clear();
        s.target.Reset();
        // The generation is left as it is, so handles to the finished tween stay inert once the
        // slot is reused.
        s.phase = Phase::Free;
        _free.push_back(index);
    }
    _order.resize(w);
    _deadCount = 0;
}

}  // namespace engine
