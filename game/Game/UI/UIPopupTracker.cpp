#include "Game/UI/UIPopupTracker.h"

#include "Game/Managers/EventManager.h"
#include "Game/UI/IToggleableUI.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"

namespace Game::UI {

using ::Game::Managers::EventManager;

void UIPopupTracker::Reflect(engine::TypeBuilder<UIPopupTracker>& /*type*/) {}

SF_REGISTER_COMPONENT(UIPopupTracker, "Game.UI.UIPopupTracker", engine::Component);

void UIPopupTracker::Awake() { GetGameObject().SetActive(true); }

void UIPopupTracker::OnEnable() { EventManager::OnPopupToggled.Subscribe(this, &UIPopupTracker::HandlePopupToggled); }

void UIPopupTracker::OnDisable() {
    EventManager::OnPopupToggled.Unsubscribe(this, &UIPopupTracker::HandlePopupToggled);
}

IToggleableUI* UIPopupTracker::CurrentPopup() const {
    if (_currentPopupIsObject && !_currentPopupObject) return nullptr;
    return _currentPopup;
}

void UIPopupTracker::SetCurrentPopup(IToggleableUI* popup) {
    _currentPopup = popup;
    auto* object = dynamic_cast<engine::Object*>(popup);
    _currentPopupIsObject = object != nullptr;
    _currentPopupObject = object;
}

void UIPopupTracker::RegisterPopup(IToggleableUI* popup) {
    if (popup == CurrentPopup()) return;
    DisposePopup();
    SetCurrentPopup(popup);
}

void UIPopupTracker::HandlePopupToggled(IToggleableUI* popup, bool on) {
    if (on) {
        if (popup == CurrentPopup()) return;
        DisposePopup();
        SetCurrentPopup(popup);
        return;
    }
    if (CurrentPopup() != nullptr) DisposePopup();
}

void UIPopupTracker::DisposePopup() {
    // The close re-enters HandlePopupToggled, which still sees this popup as current and
    // disposes it once more (its Toggle is then a no-op); the popup is cleared afterwards.
    if (IToggleableUI* popup = CurrentPopup()) {
        popup->Toggle(false, false, nullptr);
        EventManager::InvokeOnCameraDeFocus();
    }
    SetCurrentPopup(nullptr);
}

}  // namespace Game::UI
