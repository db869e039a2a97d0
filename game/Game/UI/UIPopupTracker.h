#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace Game::UI {

class IToggleableUI;

// Keeps at most one popup open, and routes each press of the primary pointer to the UI, to a
// world tap target (ColliderButton) or to empty ground.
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

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetCurrentPopup(IToggleableUI* popup);

    IToggleableUI* _currentPopup = nullptr;
    // Liveness of _currentPopup when it is an engine object; empty for plain implementations.
    engine::Ref<engine::Object> _currentPopupObject;
    bool _currentPopupIsObject = false;
};

}  // namespace Game::UI
