/*
 * Sends each primary press to one taker and keeps track of the open popup. Update calls
 * ProcessInput, which tries the UI, then a world collider button, and otherwise disposes the
 * popup. Popups report themselves through OnPopupToggled to HandlePopupToggled, which replaces or
 * disposes the current one. Both paths meet in DisposePopup and share the current-popup fields,
 * which SetCurrentPopup writes together.
 */
#include "Game/UI/UIPopupTracker.h"

#include "Game/Managers/EventManager.h"
#include "Game/UI/ColliderButton.h"
#include "Game/UI/IToggleableUI.h"
#include "Locator.h"
#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"

namespace Game::UI {

using ::Game::Managers::EventManager;

void UIPopupTracker::Reflect(engine::TypeBuilder<UIPopupTracker>& /*type*/) {}

SF_REGISTER_COMPONENT(UIPopupTracker, "Game.UI.UIPopupTracker", engine::Component);

void UIPopupTracker::Awake() {
    GetGameObject().SetActive(true);
    TakeCamera();
    // Both values are static and looked up by name here, so IsPointerOverUI matches the real UI
    // layer only after a tracker has awoken.
    layerTapCollider = engine::GetMask({"WorldSpaceTapLayer"});
    layerScreenUI = engine::Layers::NameToLayer("UI");
}

void UIPopupTracker::OnEnable() { EventManager::OnPopupToggled.Subscribe(this, &UIPopupTracker::HandlePopupToggled); }

void UIPopupTracker::OnDisable() {
    EventManager::OnPopupToggled.Unsubscribe(this, &UIPopupTracker::HandlePopupToggled);
}

void UIPopupTracker::Update() { ProcessInput(); }

void UIPopupTracker::ProcessInput() {
    const engine::Input& input = engine::Engine::Current().Input();
    if (!input.GetMouseButtonDown(0)) return;
    const engine::Vector2 position = input.MousePosition();
    // The event system has hit-tested this press already; the UI is not tested twice.
    const engine::EventSystem* events = engine::EventSystem::Current();
    // The UI is asked first so that a press on a panel neither reaches a tap target behind it nor
    // closes the popup.
    if (events != nullptr && IsPointerOverUI(events->PressHits())) return;
    if (TryClickColliderButton(position)) return;
    DisposePopup();
}

bool UIPopupTracker::IsPointerOverUI(const std::vector<engine::RaycastResult>& results) {
    for (const engine::RaycastResult& result : results) {
        if (result.layer == layerScreenUI) return true;
    }
    return false;
}

void UIPopupTracker::TakeCamera() {
    if (Locator* locator = Locator::Instance()) _camera = locator->Camera;
}

bool UIPopupTracker::TryClickColliderButton(const engine::Vector2& inputPosition) {
    // The locator may become active after the tracker when the level scene starts.
    if (!_camera) TakeCamera();
    if (!_camera) return false;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(_camera->ScreenPointToRay(inputPosition), engine::Physics::Infinity,
                                  layerTapCollider, hit)) {
        return false;
    }
    auto* button = hit.collider->GetGameObject().GetComponent<ColliderButton>();
    if (button == nullptr) return false;
    button->OnClickCallback();
    return true;
}

IToggleableUI* UIPopupTracker::CurrentPopup() const {
    // The flag tells a deleted engine object from a plain implementation, whose Ref is empty all
    // along and whose pointer is returned as it is.
    if (_currentPopupIsObject && !_currentPopupObject) return nullptr;
    return _currentPopup;
}

void UIPopupTracker::SetCurrentPopup(IToggleableUI* popup) {
    _currentPopup = popup;
    // Casts across from the interface to the engine base; null, or a popup that is no engine
    // object, gives null and clears the flag.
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
        // Without this test a repeated open announcement would close the very popup that sent it.
        if (popup == CurrentPopup()) return;
        // Disposing ends by clearing the current popup, so the new one can be stored only
        // afterwards.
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
    // Runs even when CurrentPopup gave null, which also drops the stale pointer of a deleted
    // popup.
    SetCurrentPopup(nullptr);
}

}  // namespace Game::UI
