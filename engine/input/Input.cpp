/*
 * Turns injected events into one picture of the touches and the primary button per frame. The
 * Inject methods only append to _queue; BeginFrame retires finished touches, notes the button's
 * state, then hands the queue to Apply in order. Apply changes the state and returns true, or
 * refuses an event that must wait; that event and those behind it stay queued, so their order is
 * kept. Mouse and primary finger share _primaryHeld, and both edges are worked out against its
 * value at the frame's start.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

namespace {
bool IsOver(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }
}  // namespace

Input::Input() = default;

Touch Input::GetTouch(int index) const {
    if (index < 0 || index >= TouchCount()) return Touch{};
    return _touches[static_cast<size_t>(index)];
}

void Input::InjectTouchDown(int fingerId, const Vector2& position) {
    _queue.push_back({EventKind::TouchDown, fingerId, position, true});
}

void Input::InjectTouchMove(int fingerId, const Vector2& position) {
    _queue.push_back({EventKind::TouchMove, fingerId, position, true});
}

void Input::InjectTouchUp(int fingerId, const Vector2& position) {
    _queue.push_back({EventKind::TouchUp, fingerId, position, false});
}

void Input::InjectTouchCancel(int fingerId) { _queue.push_back({EventKind::TouchCancel, fingerId, {}, false}); }

void Input::InjectMouseMove(const Vector2& position) { _queue.push_back({EventKind::MouseMove, 0, position, false}); }

void Input::InjectMouseButton(bool down) { _queue.push_back({EventKind::MouseButton, 0, {}, down}); }

// Goes through the queue, so the cancels come after events that are already waiting. This also
// means _touches is not changed while it is walked.
void Input::CancelAll() {
    for (const Touch& t : _touches) {
        if (!IsOver(t.phase)) InjectTouchCancel(t.fingerId);
    }
    InjectMouseButton(false);
}

void Input::BeginFrame() {
    // Last frame's lifted fingers leave; the rest start the frame standing still.
    _touches.erase(std::remove_if(_touches.begin(), _touches.end(), [](const Touch& t) { return IsOver(t.phase); }),
                   _touches.end());
    // Runs after the erase, so the primary finger is kept through its Ended or Canceled frame and
    // given up one frame later.
    if (_primaryFinger && !FindTouch(*_primaryFinger)) _primaryFinger.reset();
    for (Touch& t : _touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2(0.0f);
    }
    // Taken before any event applies, because CanChangePrimary and UpdatePrimaryEdges compare
    // against it.
    _primaryHeldAtFrameStart = _primaryHeld;
    _primaryDown = false;
    _primaryUp = false;

    size_t applied = 0;
    while (applied < _queue.size() && Apply(_queue[applied])) ++applied;
    _queue.erase(_queue.begin(), _queue.begin() + static_cast<std::ptrdiff_t>(applied));
}

// The pointer goes into _touches, so it is invalid once a touch is added or erased. A lifted
// finger is still found until the next BeginFrame.
Touch* Input::FindTouch(int fingerId) {
    for (Touch& t : _touches) {
        if (t.fingerId == fingerId) return &t;
    }
    return nullptr;
}

bool Input::PrimaryTouchHeld() const {
    if (!_primaryFinger) return false;
    for (const Touch& t : _touches) {
        if (t.fingerId == *_primaryFinger) return !IsOver(t.phase);
    }
    return false;
}

// Example: the button starts the frame up and a press is applied. A release would then make it
// false while it is held and the start value was false, so both tests fail and the release waits.
bool Input::CanChangePrimary(bool heldAfter) const {
    // One edge per frame: a change is fine while the button still reads as it did at the start.
    return heldAfter == _primaryHeld || _primaryHeld == _primaryHeldAtFrameStart;
}

void Input::UpdatePrimaryEdges() {
    _primaryHeld = _mouseHeld || PrimaryTouchHeld();
    _primaryDown = _primaryHeld && !_primaryHeldAtFrameStart;
    _primaryUp = !_primaryHeld && _primaryHeldAtFrameStart;
}

bool Input::Apply(const QueuedEvent& e) {
    switch (e.kind) {
        case EventKind::TouchDown: {
            if (Touch* t = FindTouch(e.fingerId)) {
                if (IsOver(t->phase)) return false;  // the same finger again: next frame
                return Apply({EventKind::TouchMove, e.fingerId, e.position, true});
            }
            bool anyDown = false;
            for (const Touch& t : _touches) anyDown = anyDown || !IsOver(t.phase);
            // A finger that lands in the frame where the primary one lifted finds _primaryFinger
            // still set, so it stays an ordinary touch until it is lifted.
            const bool becomesPrimary = !anyDown && !_primaryFinger;
            // Checked before push_back, so a refused event leaves nothing changed and can be
            // applied afresh next frame.
            if (becomesPrimary && !CanChangePrimary(true)) return false;
            _touches.push_back({e.fingerId, e.position, Vector2(0.0f), TouchPhase::Began});
            if (becomesPrimary) {
                _primaryFinger = e.fingerId;
                _mousePosition = e.position;
                UpdatePrimaryEdges();
            }
            return true;
        }
        case EventKind::TouchMove: {
            Touch* t = FindTouch(e.fingerId);
            if (!t || IsOver(t->phase)) return true;  // nothing to move
            if (t->phase == TouchPhase::Began) return false;  // keep the press point for this frame
            if (e.position != t->position) {
                // Two moves in one frame, from x 10 to 14 and on to 20, leave a delta of 10.
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                t->phase = TouchPhase::Moved;
            }
            if (e.fingerId == _primaryFinger) _mousePosition = e.position;
            return true;
        }
        case EventKind::TouchUp:
        case EventKind::TouchCancel: {
            Touch* t = FindTouch(e.fingerId);
            if (!t || IsOver(t->phase)) return true;
            if (t->phase == TouchPhase::Began) return false;  // a press lasts at least one frame
            const bool isPrimary = e.fingerId == _primaryFinger;
            // After the lift only the mouse can hold the button. If it does, there is no edge and
            // the lift goes through.
            if (isPrimary && !CanChangePrimary(_mouseHeld)) return false;
            if (e.kind == EventKind::TouchUp) {
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                t->phase = TouchPhase::Ended;
            } else {
                t->phase = TouchPhase::Canceled;
            }
            if (isPrimary) {
                _mousePosition = t->position;
                UpdatePrimaryEdges();
            }
            return true;
        }
        case EventKind::MouseMove:
            // The edge frame reports the point where the edge happened.
            if (_primaryDown || _primaryUp) return false;
            _mousePosition = e.position;
            return true;
        case EventKind::MouseButton:
            if (e.down == _mouseHeld) return true;
            // Releasing the mouse while the primary finger is down leaves the button held, so that
            // makes no edge.
            if (!CanChangePrimary(e.down || PrimaryTouchHeld())) return false;
            _mouseHeld = e.down;
            UpdatePrimaryEdges();
            return true;
    }
    return true;
}

}  // namespace engine
