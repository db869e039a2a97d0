/*
 * Runs a small state machine that poses a transform. Build turns the authored state and trigger
 * names into indices, and it has to run before a trigger is queued or a state is entered. Triggers
 * wait in `_pending` until Update applies them and then advances the clock, which may chain
 * through several states. LateUpdate then poses the object from the current state's copied values
 * and the rest pose.
 */
#include "engine/fx/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/services/Log.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/time/Time.h"

// These strings are how a motion is written in authored states, such as "motion": "Bob", so
// renaming one breaks data that uses it.
SF_ENUM(engine::AnimatorMotion, {"None", engine::AnimatorMotion::None}, {"Bob", engine::AnimatorMotion::Bob},
        {"Swing", engine::AnimatorMotion::Swing}, {"Sink", engine::AnimatorMotion::Sink},
        {"Spin", engine::AnimatorMotion::Spin}, {"Pulse", engine::AnimatorMotion::Pulse});

namespace engine {

namespace {
// Gives CurrentState something that outlives the call to return by reference when there is no
// state.
const std::string& EmptyName() {
    static const std::string empty;
    return empty;
}
}  // namespace

void AnimatorState::Reflect(RecordBuilder<AnimatorState>& r) {
    r.Field("name", &AnimatorState::name)
        .Field("duration", &AnimatorState::duration)
        .Field("loop", &AnimatorState::loop)
        .Field("next", &AnimatorState::next)
        .Field("motion", &AnimatorState::motion)
        .Field("amplitude", &AnimatorState::amplitude);
}

void Animator::LateUpdate() { ApplyPose(); }

// Each pose is computed from the rest pose and written whole, never added to the last one, so
// motions cannot drift and changing state leaves no residue. Without a pose object the state
// machine still runs, it just moves nothing.
void Animator::ApplyPose() {
    Transform* pose = _pose.Get();
    if (!pose) return;
    // Captured once, before the first write below. Taken later, it would include a motion's
    // offset. Anything else that moves this transform's local pose afterwards is overwritten on
    // the next LateUpdate.
    if (!_restCaptured) {
        _restPosition = pose->LocalPosition();
        _restRotation = pose->LocalRotation();
        _restScale = pose->LocalScale();
        _restCaptured = true;
    }
    // The motion's own terms first: the maths calls clobber every float register, so the rest
    // pose is read after them.
    const AnimatorMotion motion = _current >= 0 ? _playingMotion : AnimatorMotion::None;
    const float t = NormalizedTime();
    const float a = _playingAmplitude;
    float wave = 0.0f;
    Quaternion turn{1.0f, 0.0f, 0.0f, 0.0f};
    float grow = 1.0f;
    switch (motion) {
        case AnimatorMotion::None:
        case AnimatorMotion::Sink: break;
        case AnimatorMotion::Bob:
            wave = std::sin(t * 6.2831853f);
            turn = glm::angleAxis(glm::radians(6.0f * wave), Axis::Forward);
            break;
        case AnimatorMotion::Swing:
            wave = std::sin(t * 6.2831853f);
            turn = glm::angleAxis(glm::radians(a * wave), Axis::Right);
            break;
        case AnimatorMotion::Spin: turn = glm::angleAxis(t * 6.2831853f, Axis::Up); break;
        // Starts and ends at the rest size: with an amplitude of 0.2, grow is 1 at t = 0, 1.2 at t
        // = 0.5 and 1 again at t = 1.
        case AnimatorMotion::Pulse: grow = 1.0f + a * 0.5f * (1.0f - std::cos(t * 6.2831853f)); break;
    }
    Vector3 position = _restPosition;
    Quaternion rotation = _restRotation;
    Vector3 scale = _restScale;
    switch (motion) {
        // The rest pose is still written below, which brings the object back after another motion.
        case AnimatorMotion::None: break;
        case AnimatorMotion::Bob:
            // Two hops per cycle, one per step.
            position.y += a * std::abs(wave);
            // Multiplying on the right turns about the rest pose's own axes rather than the
            // parent's.
            rotation = rotation * turn;
            break;
        case AnimatorMotion::Swing:
        case AnimatorMotion::Spin: rotation = rotation * turn; break;
        case AnimatorMotion::Sink:
            position.y -= a * t;
            // Ends at a fifth of the rest height when t reaches 1.
            scale.y *= 1.0f - 0.8f * t;
            break;
        case AnimatorMotion::Pulse: scale *= grow; break;
    }
    pose->SetLocalPosition(position);
    pose->SetLocalRotation(rotation);
    pose->SetLocalScale(scale);
}

void AnimatorTransition::Reflect(RecordBuilder<AnimatorTransition>& r) {
    r.Field("trigger", &AnimatorTransition::trigger).Field("state", &AnimatorTransition::state);
}

void Animator::Awake() {
    if (!_built) Build();
    // A Play before waking has already chosen the state.
    if (_current < 0) EnterDefault();
}

// Relies on Build having cleared an unknown default name, so that case falls back to state 0. With
// no states at all, the index is -1.
void Animator::EnterDefault() { Enter(_defaultState.empty() ? (_states.empty() ? -1 : 0) : FindState(_defaultState)); }

void Animator::SetStates(std::vector<AnimatorState> states, std::vector<AnimatorTransition> transitions,
                         std::string defaultState) {
    _states = std::move(states);
    _transitions = std::move(transitions);
    _defaultState = std::move(defaultState);
    // Queued and warned ids were judged against the old transitions, so both start afresh.
    _pending.clear();
    _warnedIds.clear();
    Build();
    EnterDefault();
}

std::string Animator::Where() const { return GetGameObject().HierarchyPath(); }

// Returns the first match, which is why a later state of the same name cannot be reached by name.
int Animator::FindState(std::string_view name) const {
    for (size_t i = 0; i < _states.size(); ++i) {
        if (_states[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

void Animator::Build() {
    _built = true;
    const std::string where = Where();
    for (size_t i = 0; i < _states.size(); ++i) {
        // For states A, B, A the third looks up index 0 instead of 2, which marks it as the
        // duplicate.
        if (FindState(_states[i].name) != static_cast<int>(i)) {
            Log::Warning("Animator on '{}': state '{}' is defined twice; the first one is used", where,
                         _states[i].name);
        }
    }
    // -1 covers both an empty and an unknown `next`; either way the state holds at its end.
    _nextIndex.assign(_states.size(), -1);
    for (size_t i = 0; i < _states.size(); ++i) {
        const AnimatorState& s = _states[i];
        if (s.next.empty()) continue;
        _nextIndex[i] = FindState(s.next);
        if (_nextIndex[i] < 0) {
            Log::Warning("Animator on '{}': state '{}' moves on to unknown state '{}'", where, s.name, s.next);
        }
    }
    _compiled.clear();
    for (const AnimatorTransition& t : _transitions) {
        const int target = FindState(t.state);
        if (target < 0) {
            Log::Warning("Animator on '{}': trigger '{}' leads to unknown state '{}'", where, t.trigger, t.state);
            continue;
        }
        // Transitions with unknown targets never get here, so their triggers are later reported as
        // unused by any transition.
        _compiled.push_back({StringToHash(t.trigger), target});
    }
    if (!_defaultState.empty() && FindState(_defaultState) < 0) {
        Log::Warning("Animator on '{}': default state '{}' does not exist; using the first state", where,
                     _defaultState);
        _defaultState.clear();
    }
}

void Animator::Enter(int stateIndex) {
    SetCurrent(stateIndex);
    _time = 0.0f;
}

void Animator::SetCurrent(int stateIndex) {
    _current = stateIndex;
    // The copied values go stale here, so readers check `_current` first.
    if (_current < 0) return;
    const AnimatorState& s = _states[_current];
    _playingDuration = s.duration;
    _playingAmplitude = s.amplitude;
    _playingMotion = s.motion;
    _playingLoop = s.loop;
}

// When a trigger is listed twice, the earlier transition wins.
int Animator::TransitionFor(int triggerId) const {
    for (const Compiled& c : _compiled) {
        if (c.triggerId == triggerId) return c.target;
    }
    return -1;
}

void Animator::WarnUnknownTrigger(int id, std::string_view name) {
    if (std::find(_warnedIds.begin(), _warnedIds.end(), id) != _warnedIds.end()) return;
    _warnedIds.push_back(id);
    if (name.empty()) {
        Log::Warning("Animator on '{}': no transition uses trigger id {}", Where(), id);
    } else {
        Log::Warning("Animator on '{}': no transition uses trigger '{}'", Where(), name);
    }
}

void Animator::SetTrigger(int id) { QueueTrigger(id, {}); }

void Animator::SetTrigger(std::string_view name) { QueueTrigger(StringToHash(name), name); }

void Animator::QueueTrigger(int id, std::string_view name) {
    if (!_built) Build();
    if (TransitionFor(id) < 0) {
        WarnUnknownTrigger(id, name);
        return;
    }
    // Setting a queued trigger again keeps its place: A, B, A applies A, then B.
    if (!IsTriggerSet(id)) _pending.push_back(id);
}

void Animator::ResetTrigger(int id) { _pending.erase(std::remove(_pending.begin(), _pending.end(), id), _pending.end()); }

bool Animator::IsTriggerSet(int id) const { return std::find(_pending.begin(), _pending.end(), id) != _pending.end(); }

// Takes effect at once but leaves queued triggers alone, so one already waiting can still replace
// this state at the next Update.
bool Animator::Play(std::string_view stateName) {
    if (!_built) Build();
    const int index = FindState(stateName);
    if (index < 0) {
        Log::Warning("Animator on '{}': no state '{}' to play", Where(), stateName);
        return false;
    }
    Enter(index);
    return true;
}

// The reference points into `_states` and does not survive SetStates.
const std::string& Animator::CurrentState() const { return _current < 0 ? EmptyName() : _states[_current].name; }

int Animator::CurrentStateHash() const { return _current < 0 ? 0 : StringToHash(_states[_current].name); }

void Animator::Update() {
    // Triggers first, so a state entered this frame already advances by this frame's time.
    for (int id : _pending) {
        const int target = TransitionFor(id);
        if (target >= 0) Enter(target);
    }
    _pending.clear();
    Advance(Time::DeltaTime());
}

void Animator::Advance(float seconds) {
    // Written as a negated comparison so that NaN is rejected along with zero and negative steps.
    if (_current < 0 || !(seconds > 0.0f)) return;
    _time += seconds;
    // Bounded: zero-length states chained into a cycle must not spin forever (at most one hop
    // per state; the first pass, every frame's, need not look at the list).
    for (size_t hops = 0;; ++hops) {
        if (hops != 0 && hops > _states.size()) return;
        if (_playingLoop) {
            // Keeps the overshoot: 1.5 seconds into a 0.6 second loop becomes 0.3. A looping state
            // returns here, so its `next` is never followed.
            if (_playingDuration > 0.0f && _time >= _playingDuration) _time = std::fmod(_time, _playingDuration);
            return;
        }
        // A negative duration counts as zero. With a duration of 0.5 and a time of 0.7, the next
        // state starts 0.2 seconds in.
        const float duration = std::max(_playingDuration, 0.0f);
        if (_time < duration || _nextIndex[_current] < 0) return;
        // The time left over carries into the next state.
        _time -= duration;
        // Enter would reset `_time` and lose that remainder.
        SetCurrent(_nextIndex[_current]);
    }
}

// Lists only the authored fields; the index tables are derived from them by Build.
void Animator::Reflect(TypeBuilder<Animator>& type) {
    type.Field("_states", &Animator::_states)
        .Field("_transitions", &Animator::_transitions)
        .Field("_defaultState", &Animator::_defaultState)
        .Field("_pose", &Animator::_pose);
}

SF_REGISTER_COMPONENT(Animator, "Animator", Component);

}  // namespace engine
