/*
 * Holds the storage of the hub's event lists and the raise functions in front of them. Each raise
 * passes its arguments straight to one list's Invoke, so no filtering, queuing or state lives
 * here. Requests and results travel on separate lists: a raise of a Spice request with -50 hands
 * -50 to that list's subscribers, and a balance event follows only if some code raises it.
 */
#include "Game/Managers/EventManager.h"

namespace Game::Managers {

using Velt::Game::HandlerList;

// constinit makes the compiler reject a list that needs run-time construction. The lists are
// therefore ready before any dynamic initializer runs, and subscribing from another file's static
// set-up cannot meet an unbuilt list.
constinit HandlerList<Harvester*> EventManager::OnHarvesterLevelChanged;
constinit HandlerList<int> EventManager::OnSpiceUpdated;
constinit HandlerList<int> EventManager::OnMetalUpdated;
constinit HandlerList<int> EventManager::OnSpiceUpdateRequest;
constinit HandlerList<int> EventManager::OnMetalUpdateRequest;
constinit HandlerList<Worker*> EventManager::OnWorkerInstantiated;
constinit HandlerList<Game::UI::IToggleableUI*, bool> EventManager::OnPopupToggled;
constinit HandlerList<engine::Transform*> EventManager::OnCameraFocus;
constinit HandlerList<> EventManager::OnCameraDeFocus;
constinit HandlerList<engine::Transform*, bool, engine::Vector3> EventManager::OnOnboardingHandRequest;
constinit HandlerList<> EventManager::OnOnboardingHandDisposeRequest;

void EventManager::InvokeOnHarvesterLevelChanged(Harvester* harvester) { OnHarvesterLevelChanged.Invoke(harvester); }

void EventManager::InvokeOnSpiceUpdated(int spice) { OnSpiceUpdated.Invoke(spice); }

void EventManager::InvokeOnMetalUpdated(int metal) { OnMetalUpdated.Invoke(metal); }

void EventManager::InvokeOnSpiceUpdateRequest(int amount) { OnSpiceUpdateRequest.Invoke(amount); }

void EventManager::InvokeOnMetalUpdateRequest(int amount) { OnMetalUpdateRequest.Invoke(amount); }

void EventManager::InvokeOnWorkerInstantiated(Worker* worker) { OnWorkerInstantiated.Invoke(worker); }

void EventManager::InvokeOnPopupToggled(Game::UI::IToggleableUI* toggleableUI, bool on) {
    OnPopupToggled.Invoke(toggleableUI, on);
}

void EventManager::InvokeOnCameraFocus(engine::Transform* focus) { OnCameraFocus.Invoke(focus); }

void EventManager::InvokeOnCameraDeFocus() { OnCameraDeFocus.Invoke(); }

void EventManager::InvokeOnOnboardingHandRequest(engine::Transform* target, bool isUITarget,
                                                 engine::Vector3 screenOffset) {
    OnOnboardingHandRequest.Invoke(target, isUITarget, screenOffset);
}

void EventManager::InvokeOnOnboardingHandDisposeRequest() { OnOnboardingHandDisposeRequest.Invoke(); }

// Each list is cleared by name, so an event added above needs its own line here, or its
// subscribers carry over from one test to the next.
void EventManager::ResetAll() {
    OnHarvesterLevelChanged.Clear();
    OnSpiceUpdated.Clear();
    OnMetalUpdated.Clear();
    OnSpiceUpdateRequest.Clear();
    OnMetalUpdateRequest.Clear();
    OnWorkerInstantiated.Clear();
    OnPopupToggled.Clear();
    OnCameraFocus.Clear();
    OnCameraDeFocus.Clear();
    OnOnboardingHandRequest.Clear();
    OnOnboardingHandDisposeRequest.Clear();
}

}  // namespace Game::Managers
