#pragma once

#include <optional>
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Where a touch is in its life, as seen by one frame.
enum class TouchPhase {
    Began,       // the finger came down this frame
    Moved,       // it moved this frame
    Stationary,  // it is down and did not move this frame
    Ended,       // it was lifted this frame (still counted this frame, gone the next)
    Canceled,    // the platform took it away this frame (still counted this frame)
};

// One finger on the screen during the current frame.
struct Touch {
    int fingerId = 0;
    Vector2 position{0.0f};       // pixels, origin at the bottom-left corner of the screen
    Vector2 deltaPosition{0.0f};  // pixels moved since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// The frame's touch and mouse state, owned by the Engine (Engine::Input()).
//
// Coordinates: every position the class takes or gives is in screen pixels with the origin at
// the BOTTOM-LEFT corner of the screen, x to the right and y up (the convention of screen-space
// UI world coordinates and of the camera's screen projection). The window layer converts its
// top-left platform coordinates with FromTopLeft before injecting.
//
// Feeding: the platform layer, tests and input scripts inject events at any time; they are
// queued and applied at the start of the next frame (Engine::Frame calls BeginFrame before
// anything reads input). Events are spread over frames so that no edge is lost: within one
// frame a touch cannot both begin and end, and the primary button cannot both go down and come
// up; the event that would do so, and every event after it, waits for the next frame. A touch
// that began this frame keeps its press point: moves that follow it in the same frame wait too,
// and so do mouse moves after a button edge. Moves of a touch already in Moved/Stationary merge
// into the frame (the delta accumulates).
//
// Primary button: mouse button 0. The first finger (the touch that began while no other touch
// was down) also reports as that button: down on its Began frame, held while it is down, up on
// its Ended or Canceled frame, and it moves the mouse position. Other buttons are not tracked.
class Input {
public:
    Input();

    // Screen size in pixels, set by the window layer (and tests); 1080x1920 until set.
    [[nodiscard]] Vector2 ScreenSize() const { return _screenSize; }
    void SetScreenSize(const Vector2& pixels) { _screenSize = pixels; }
    // A top-left-origin pixel position (SDL, drawing) in this class's bottom-left convention.
    [[nodiscard]] Vector2 FromTopLeft(const Vector2& topLeftPixels) const {
        return {topLeftPixels.x, _screenSize.y - topLeftPixels.y};
    }

    // Touches of this frame, in the order the fingers came down (Ended/Canceled included).
    [[nodiscard]] int TouchCount() const { return static_cast<int>(_touches.size()); }
    // The touch at `index` (0 = first); a default Touch when out of range.
    [[nodiscard]] Touch GetTouch(int index) const;
    [[nodiscard]] std::span<const Touch> Touches() const { return _touches; }

    [[nodiscard]] Vector2 MousePosition() const { return _mousePosition; }
    // Button 0 only; other buttons read false.
    [[nodiscard]] bool GetMouseButtonDown(int button) const { return button == 0 && _primaryDown; }
    [[nodiscard]] bool GetMouseButton(int button) const { return button == 0 && _primaryHeld; }
    [[nodiscard]] bool GetMouseButtonUp(int button) const { return button == 0 && _primaryUp; }

    // Queued events (applied by the next BeginFrame). A down for a finger that is already down
    // counts as a move; moves and ups of unknown fingers are dropped.
    void InjectTouchDown(int fingerId, const Vector2& position);
    void InjectTouchMove(int fingerId, const Vector2& position);
    void InjectTouchUp(int fingerId, const Vector2& position);
    void InjectTouchCancel(int fingerId);
    void InjectMouseMove(const Vector2& position);
    void InjectMouseButton(bool down);
    [[nodiscard]] size_t PendingEventCount() const { return _queue.size(); }

    // Starts a frame: retires last frame's ended touches and edges, then applies queued events
    // as described above. Called by Engine::Frame.
    void BeginFrame();

    // Drops every touch and releases the button at the next frame (focus loss): down touches
    // end as Canceled, the button comes up.
    void CancelAll();

private:
    enum class EventKind { TouchDown, TouchMove, TouchUp, TouchCancel, MouseMove, MouseButton };
    struct QueuedEvent {
        EventKind kind;
        int fingerId = 0;
        Vector2 position{0.0f};
        bool down = false;
    };

    // False when the event has to wait for the next frame.
    bool Apply(const QueuedEvent& e);
    Touch* FindTouch(int fingerId);
    [[nodiscard]] bool PrimaryTouchHeld() const;
    // False when the button becoming `heldAfter` would be a second edge this frame.
    [[nodiscard]] bool CanChangePrimary(bool heldAfter) const;
    void UpdatePrimaryEdges();

    Vector2 _screenSize{1080.0f, 1920.0f};
    std::vector<QueuedEvent> _queue;
    std::vector<Touch> _touches;
    Vector2 _mousePosition{0.0f};
    // The finger that mirrors the button; any int is a valid finger id (SDL ids are large).
    std::optional<int> _primaryFinger;
    bool _mouseHeld = false;  // the real mouse button
    bool _primaryHeld = false;
    bool _primaryHeldAtFrameStart = false;
    bool _primaryDown = false;
    bool _primaryUp = false;
};

}  // namespace engine
