#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Camera;
struct RaycastResult;
}  // namespace engine

namespace Game::UI {

class IToggleableUI;

// Keeps at most one popup open, and routes each press of the primary pointer to the UI, to a
// world tap target (ColliderButton) or to empty ground.
//
// Routing, in the frame the primary pointer goes down (nothing happens while it is held or
// when it comes up): a press on any UI element of the "UI" layer belongs to the UI and stops
// here. What the press touched on the UI is the event system's own hit test of it
// (EventSystem::PressHits, made before this Update and before any UI handler ran); without an
// event system nothing routes presses to the UI, so none belongs to it. Otherwise a ray from the scene camera through the press, of unlimited length, against
// the "WorldSpaceTapLayer" layer only, takes the nearest hit: a ColliderButton on the hit
// collider's own object gets OnClickCallback (handled, even when the button is locked out, so
// the open popup stays open). A miss, or a hit without a ColliderButton, disposes the popup.
// The camera is the locator's Camera, taken when the tracker is created (or at the first press
// when the locator was not there yet); with none, every press that misses the UI counts as a
// miss.
//
// One instance per level scene. It listens to EventManager::OnPopupToggled while active: a
// popup that announces it opened becomes the current popup (the old one is disposed first);
// any popup that announces it closed disposes the current one.
//
// Disposing closes the current popup (animated) and raises OnCameraDeFocus. The close raises
// OnPopupToggled(·, false) synchronously, so disposing re-enters the tracker once: closing the
// current popup raises OnCameraDeFocus twice, and a popup that opens while another is current
// becomes current only after both raises.
//
// The current popup is held without ownership; one that has been deleted reads as none.
class UIPopupTracker : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<UIPopupTracker>& type);

    // Makes `popup` current, disposing the current one first; nothing when it is already current.
    void RegisterPopup(IToggleableUI* popup);
    // The OnPopupToggled handler.
    void HandlePopupToggled(IToggleableUI* popup, bool on);
    // Closes the current popup, when there is one, and raises OnCameraDeFocus; then there is none.
    void DisposePopup();

    // The open popup, or null.
    [[nodiscard]] IToggleableUI* CurrentPopup() const;

    // The routing of this frame's press (see above); called every frame.
    void ProcessInput();
    // Ray casts into the world at `inputPosition` (screen pixels from the bottom-left corner);
    // true when a ColliderButton took the press.
    bool TryClickColliderButton(const engine::Vector2& inputPosition);
    // True when any hit of the UI hit test lies on the "UI" layer.
    [[nodiscard]] static bool IsPointerOverUI(const std::vector<engine::RaycastResult>& results);

    // The layer mask of "WorldSpaceTapLayer" and the layer index of "UI", set when a tracker is created.
    static inline engine::LayerMask layerTapCollider = 0;
    static inline int layerScreenUI = -1;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void SetCurrentPopup(IToggleableUI* popup);
    void TakeCamera();

    engine::Ref<engine::Camera> _camera;
    IToggleableUI* _currentPopup = nullptr;
    // Liveness of _currentPopup when it is an engine object; empty for plain implementations.
    engine::Ref<engine::Object> _currentPopupObject;
    bool _currentPopupIsObject = false;
};

}  // namespace Game::UI
