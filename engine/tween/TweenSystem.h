#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

class GameClock;

// The tween service: animates values over time. Owned by the Engine (Engine::Tweens()) and
// advanced once per frame in the tween phase, after the routines and before LateUpdate.
//
// A tween drives one value (float, Vector2, Vector3 or Quaternion) through a getter and a
// setter, from its start to an end value over `duration` seconds with an easing curve:
//   - Its clock is game time (stalls while the time scale is 0) unless SetUnscaled.
//   - Its time counts from its creation: a tween created before the tween phase of frame F
//     (in Update, in a routine, between frames) gets its first update in that phase with no
//     time elapsed; its value is at time t in the first frame whose clock is t past the
//     creation. So a 1 s tween created in frame F ends in frame F + 60 at 60 fps, the frame a
//     1 s WaitForSeconds started in frame F resumes in.
//   - It reads its start value with the getter when it starts playing, after its delay,
//     unless From gave one.
//   - A tween of duration 0 applies its end value at its first playing update, never at
//     creation.
//   - Tweens update in creation order. A tween created during the tween update (from an
//     OnUpdate or OnComplete callback, or a setter) gets its first update in the next frame.
//   - A tween with a target stops silently, without calling its setter or callbacks, once the
//     target object has been deleted. Tweens without a target trust their getter and setter.
//
// Control: Complete jumps a tween to its end value (endless loops: to the end of the current
// loop) and stops it, running OnUpdate and OnComplete only when asked; Kill stops it where it
// is, without callbacks. Both work on one handle, every tween of a target, every tween of an
// identifier, and (Kill) on all tweens. They are safe from inside tween callbacks.
//
// Storage: tweens live in a pool of slots with stable addresses; a finished tween's slot is
// reused after the end of the update that finished it. Running tweens allocate nothing per
// frame; creating one allocates only for callbacks, getters and setters too large for
// std::function's inline buffer, identifiers longer than the small-string buffer, and when
// the pool grows past its capacity.
class TweenSystem {
public:
    // Advances on `clock`, which must outlive the system.
    explicit TweenSystem(const GameClock& clock);
    ~TweenSystem();
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // Reserves room for `tweens` tweens so that none of them allocates pool storage.
    // `sequences` is kept as reserved capacity for a future sequence type (groups of tweens
    // played one after another); no sequence type exists yet, so it only records the figure.
    // Capacity never shrinks; negative figures are logged and ignored.
    void SetCapacity(int tweens, int sequences);
    [[nodiscard]] int TweenCapacity() const { return _capacity; }
    [[nodiscard]] int SequenceCapacity() const { return _sequenceCapacity; }

    // Starts a tween of a value reached through `getter` and `setter`. `duration` in seconds
    // (negative: 0). A missing getter or setter is logged and gives an inert handle.
    // With `target`, the tween belongs to that object (see Tween::SetTarget).
    Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
    Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end, float duration);
    Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration);
    // Rotations take the shortest arc (spherical interpolation).
    Tween To(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter, Quaternion end,
             float duration);
    Tween To(Object* target, std::function<float()> getter, std::function<void(float)> setter, float end,
             float duration);
    Tween To(Object* target, std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
             float duration);
    Tween To(Object* target, std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
             float duration);
    Tween To(Object* target, std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
             Quaternion end, float duration);

    // Jumps the tween to its end and stops it. With callbacks, OnUpdate then OnComplete run.
    // False when the handle was inert.
    bool Complete(const Tween& tween, bool withCallbacks = false);
    // Stops the tween where it is; no callback runs. False when the handle was inert.
    bool Kill(const Tween& tween);
    // The same for every active tween whose target is `target`, in creation order; they
    // return how many tweens they stopped.
    int CompleteTarget(const Object* target, bool withCallbacks = false);
    int KillTarget(const Object* target);
    // The same for every active tween with this identifier.
    int CompleteId(std::string_view id, bool withCallbacks = false);
    int KillId(std::string_view id);
    // Kills every tween.
    int KillAll();

    [[nodiscard]] int ActiveCount() const { return _activeCount; }

    // The tween phase of a frame: advances every tween by the clock's frame time (scaled or
    // unscaled). The Engine calls it; tests and benchmarks may call it directly. Calls from
    // inside a tween callback are ignored.
    void Update();

private:
    friend class Tween;

    enum class Kind : std::uint8_t { Float, Vector2, Vector3, Quaternion };
    enum class Phase : std::uint8_t { Free, Waiting, Playing, Dead };

    template <class T>
    struct Access {
        std::function<T()> get;
        std::function<void(T)> set;
    };
    using Accessors = std::variant<Access<float>, Access<Vector2>, Access<Vector3>, Access<Quaternion>>;

    // One tween. Values of every kind are held as Vector4 (quaternions as x, y, z, w).
    struct Slot {
        std::uint32_t generation = 0;
        Phase phase = Phase::Free;
        Kind kind = Kind::Float;
        Ease ease = DefaultEase;
        LoopType loopType = LoopType::Restart;
        bool fresh = true;  // not updated yet
        bool unscaled = false;
        bool relative = false;
        bool hasFrom = false;
        bool hasTarget = false;
        int loops = 1;
        float duration = 0.0f;
        float delay = 0.0f;
        double elapsed = 0.0;  // seconds of the tween's clock since creation, delay included
        long long createdFrame = 0;
        Vector4 start{0.0f};
        Vector4 end{0.0f};
        Vector4 from{0.0f};
        Ref<Object> target;
        std::string id;
        Accessors access;
        std::function<void()> onUpdate;
        std::function<void()> onComplete;
    };

    static constexpr std::uint32_t kPageBits = 8;
    static constexpr std::uint32_t kPageSize = 1u << kPageBits;
    using Page = std::array<Slot, kPageSize>;

    Tween Create(Object* target, Kind kind, Accessors access, const Vector4& end, float duration);
    [[nodiscard]] Slot& At(std::uint32_t index) { return (*_pages[index >> kPageBits])[index & (kPageSize - 1)]; }
    [[nodiscard]] Slot* Resolve(const Tween& tween);
    [[nodiscard]] const Slot* Resolve(const Tween& tween) const;
    void Reserve(int tweens);

    // Reads the start value and turns the tween to Playing.
    void Begin(Slot& slot);
    // Sets the value for `playTime` seconds past the delay; true when the last loop ended.
    bool Apply(Slot& slot, double playTime);
    void RunOnUpdate(Slot& slot);
    void Finish(Slot& slot);
    bool CompleteSlot(Slot& slot, bool withCallbacks);
    void KillSlot(Slot& slot);
    [[nodiscard]] bool TargetGone(const Slot& slot) const { return slot.hasTarget && !slot.target; }
    [[nodiscard]] static Vector4 FinalValue(const Slot& slot);
    [[nodiscard]] static Vector4 Interpolate(const Slot& slot, float eased);
    [[nodiscard]] static Vector4 Read(const Slot& slot);
    static void Write(const Slot& slot, const Vector4& value);
    // Returns the slots of dead tweens to the free list, keeping creation order.
    void Sweep();

    const GameClock& _clock;
    std::shared_ptr<detail::TweenSystemToken> _token;
    std::vector<std::unique_ptr<Page>> _pages;
    std::vector<std::uint32_t> _free;   // free slot indices (a stack)
    std::vector<std::uint32_t> _order;  // live and dead slots in creation order
    int _capacity = 0;
    int _sequenceCapacity = 0;
    int _activeCount = 0;
    int _deadCount = 0;  // dead slots still in _order
    int _busy = 0;       // inside an update or a callback: slots are not recycled
};

}  // namespace engine
