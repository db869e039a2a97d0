#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {

// How a state moves the animator's pose object (a model's body), once per cycle of the state.
enum class AnimatorMotion {
    None,   // the rest pose
    Bob,    // hops up by `amplitude` units and back, tilting a little (a walk)
    Swing,  // rocks forward and back about its x axis by `amplitude` degrees (work)
    Sink,   // sinks by `amplitude` units and flattens as the state plays (a death)
    Spin,   // turns once about its up axis
    Pulse,  // grows by the fraction `amplitude` and back
};

// One state of an Animator, authored as {"name": "Walk", "duration": 0.6, "loop": true,
// "motion": "Bob", "amplitude": 0.15}.
// A state that does not loop ends after `duration` seconds and moves on to `next` (or holds
// its last pose when `next` is empty).
struct AnimatorState {
    std::string name;
    float duration = 1.0f;  // seconds of game time per cycle
    bool loop = true;
    std::string next;
    AnimatorMotion motion = AnimatorMotion::None;
    float amplitude = 0.0f;

    static void Reflect(RecordBuilder<AnimatorState>& r);
};

// A trigger that moves the animator to `state` from whatever state it is in (a trigger that
// names the current state restarts it).
struct AnimatorTransition {
    std::string trigger;
    std::string state;

    static void Reflect(RecordBuilder<AnimatorTransition>& r);
};

// A small state machine that poses a model (a walking bob, a harvesting swing, a death sink):
// the current state's name, how far through it the animator is and, when a pose object is
// authored (`_pose`), that object moved by the state's motion after every frame's updates.
//
// Triggers are remembered until the animator's next Update applies them, in the order they
// were set (so the last one decides the state). A disabled animator neither advances nor
// applies triggers; the triggers set meanwhile are kept and applied when it runs again, and
// its state and time are kept across the pause. Time is game time (scaled).
//
// Authoring problems (unknown state names, duplicate states) are logged when the animator
// wakes or is given new states, and the faulty parts are ignored.
class Animator : public Component {
public:
    static void Reflect(TypeBuilder<Animator>& type);

    // A stable id for a trigger or state name (32-bit FNV-1a), the same in every run and build.
    // Callers compute the ids they use once: `static const int Walk = Animator::StringToHash("Walk");`
    [[nodiscard]] static constexpr int StringToHash(std::string_view name) {
        std::uint32_t h = 2166136261u;
        for (char c : name) {
            h ^= static_cast<std::uint8_t>(c);
            h *= 16777619u;
        }
        return static_cast<int>(h);
    }

    // Remembers a trigger until the next Update. A trigger that no transition uses is dropped
    // with a warning (once per name and animator).
    void SetTrigger(int id);
    void SetTrigger(std::string_view name);
    // Forgets a remembered trigger.
    void ResetTrigger(int id);
    [[nodiscard]] bool IsTriggerSet(int id) const;

    // Jumps to a state at its start; false (with a warning) when there is no such state.
    bool Play(std::string_view stateName);

    // Replaces the authored states and transitions (code-built animators and tests) and enters
    // `defaultState` (the first state when empty).
    void SetStates(std::vector<AnimatorState> states, std::vector<AnimatorTransition> transitions,
                   std::string defaultState = {});
    [[nodiscard]] const std::vector<AnimatorState>& States() const { return _states; }

    // The current state's name, or empty when the animator has no states.
    [[nodiscard]] const std::string& CurrentState() const;
    // StringToHash of the current state's name, 0 when there is none.
    [[nodiscard]] int CurrentStateHash() const;
    // Seconds since the current state was entered (for looping states, since its last cycle
    // began).
    [[nodiscard]] float StateTime() const { return _time; }
    // How far through the current cycle, in [0, 1]: a looping state wraps back to 0, a state
    // that does not loop stays at 1 once it has ended. A looping state of zero duration reads 0.
    [[nodiscard]] float NormalizedTime() const {
        if (_current < 0) return 0.0f;
        if (_playingLoop) return _playingDuration > 0.0f ? _time / _playingDuration : 0.0f;
        return _playingDuration > 0.0f ? std::min(_time / _playingDuration, 1.0f) : 1.0f;
    }

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    struct Compiled {
        int triggerId = 0;
        int target = -1;
    };
    // Resolves names to indices and reports authoring faults.
    void Build();
    void Enter(int stateIndex);
    void EnterDefault();
    void Advance(float seconds);
    [[nodiscard]] int FindState(std::string_view name) const;
    [[nodiscard]] int TransitionFor(int triggerId) const;
    void QueueTrigger(int id, std::string_view name);
    void WarnUnknownTrigger(int id, std::string_view name);
    [[nodiscard]] std::string Where() const;

    void ApplyPose();
    // Makes `stateIndex` (or none, at -1) the current state and copies what a frame reads of it.
    void SetCurrent(int stateIndex);

    // What Update and LateUpdate read every frame comes first, together, with a copy of the
    // current state's playing values: a crowd's animators are read once a frame each, and
    // every other line of memory one touches is a cache miss.
    Ref<Transform> _pose;  // authored
    std::vector<int> _pending;  // trigger ids in the order they were set
    int _current = -1;
    float _time = 0.0f;
    float _playingDuration = 1.0f;
    float _playingAmplitude = 0.0f;
    AnimatorMotion _playingMotion = AnimatorMotion::None;
    bool _playingLoop = true;
    bool _restCaptured = false;
    Vector3 _restPosition{0.0f};
    Quaternion _restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 _restScale{1.0f};

    // Authored.
    std::vector<AnimatorState> _states;
    std::vector<AnimatorTransition> _transitions;
    std::string _defaultState;

    // Built from the authored lists.
    std::vector<int> _nextIndex;  // per state: the state entered when it ends, or -1
    std::vector<Compiled> _compiled;
    bool _built = false;

    std::vector<int> _warnedIds;
};

}  // namespace engine
