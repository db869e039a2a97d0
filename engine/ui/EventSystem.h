#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class Graphic;

// One hit of the UI hit test. The pointers are valid for the rest of the frame.
struct RaycastResult {
    GameObject* gameObject = nullptr;  // the object of the hit graphic
    Graphic* graphic = nullptr;
    int layer = 0;         // the object's layer
    int sortingOrder = 0;  // its root canvas's sorting order
    int depth = 0;         // its place in the canvas's draw order (higher = drawn later)
};

// Routes the primary pointer to the UI: hit test, selection, and the handler calls of
// EventHandlers.h. One instance lives on the persistent scene's UI input-event object; the
// first one enabled is Current() until it is disabled.
//
// The Engine calls ProcessCurrent() right after it updates engine::Input, before the fixed
// steps, Starts and Updates, so every component's Update sees this frame's selection and
// handlers have already run. Per frame:
//   every frame: the canvases are fitted to the screen and their rectangles updated;
//   press (mouse button 0 down, a first touch's Began):
//     1. hit-test at the pointer (RaycastAll); the top-most hit is the pressed object;
//     2. its select target is the nearest ancestor-or-self with a Selectable or an
//        ISelectHandler; if that is not the selected object, the selection is cleared first;
//     3. OnPointerDown goes to the nearest ancestor-or-self with an IPointerDownHandler;
//     4. the select target becomes the selected object (OnSelect, with the press's
//        PointerEventData), unless it is a Selectable that is not interactable. Selecting the
//        object that is already selected raises nothing.
//   release (button up, the touch's Ended or Canceled):
//     5. OnPointerUp goes to the object that took the press (the pointer-down handler object,
//        else the nearest click handler, else the nearest pointer-up handler), wherever the
//        pointer is now;
//     6. OnPointerClick goes to that object too if the nearest click handler under the pointer
//        now is the same object.
// The selection stays after a release; a press elsewhere (or SetSelectedGameObject(nullptr))
// clears it.
class EventSystem : public Component {
public:
    static void Reflect(TypeBuilder<EventSystem>& type);

    // The first enabled event system, or null.
    [[nodiscard]] static EventSystem* Current();
    // Current()->Process() when there is one (called by Engine::Frame).
    static void ProcessCurrent();

    [[nodiscard]] GameObject* CurrentSelectedGameObject() const { return _selected.Get(); }
    // Deselects the old object (OnDeselect) and selects `object` (OnSelect); null clears.
    // Selecting from inside OnSelect/OnDeselect is refused with a warning.
    void SetSelectedGameObject(GameObject* object);
    // The same, passing `eventData` to the handlers (a press passes its PointerEventData).
    void SetSelectedGameObject(GameObject* object, BaseEventData& eventData);

    // Every raycast-target graphic under `screenPoint` (pixels from the bottom-left corner) on
    // the active root canvases, TOP-MOST FIRST: higher canvas sorting order first, then later
    // drawn first. Only active and enabled graphics with RaycastTarget() whose InputRect
    // contains the point count. Brings the canvases in step first.
    [[nodiscard]] static std::vector<RaycastResult> RaycastAll(const Vector2& screenPoint);
    // The same into `hits` (cleared first), reusing its storage: a press allocates nothing.
    static void RaycastAll(const Vector2& screenPoint, std::vector<RaycastResult>& hits);

    // Brings the canvases in step (Canvas::ForceUpdateCanvases), then reads engine::Input and
    // dispatches this frame's press and release.
    void Process();

    // The hit test of this frame's press (RaycastAll at the press, before any handler ran),
    // top-most first; empty in a frame without a press. Code that routes the same press
    // elsewhere (the world) reads it instead of hit-testing the UI again, so both agree on
    // what the press touched.
    [[nodiscard]] const std::vector<RaycastResult>& PressHits() const { return _pressHits; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Press(const Vector2& position);
    void Release(const Vector2& position);

    Ref<GameObject> _selected;
    Ref<GameObject> _pointerPress;
    std::vector<RaycastResult> _pressHits;
    std::vector<RaycastResult> _releaseHits;
    bool _pressActive = false;
    Vector2 _pressPosition{0.0f};
    Ref<GameObject> _rawPointerPress;
    bool _selecting = false;
};

}  // namespace engine
