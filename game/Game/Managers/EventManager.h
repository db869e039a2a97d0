#pragma once

#include "Utilities/HandlerList.h"
#include "engine/core/Math.h"

class Harvester;
class Worker;
namespace Game::UI {
class IToggleableUI;
}
namespace engine {
class Transform;
}

namespace Game::Managers {

// The gameplay event hub of the level scenes: components talk through these events instead of
// holding references to each other.
//
// Every event is a static HandlerList that lives for the whole run, across level scenes.
// Components subscribe when they become active and unsubscribe the same handler when they
// become inactive; nothing is cleared on a level change. Each Invoke... raise runs the
// subscribers synchronously, in subscription order, and does nothing when there are none, so
// raisers never test for listeners. Payloads are passed on unexamined (null included) and are
// valid only for the duration of the raise: handlers do not keep the pointers.
//
// Code inside namespace Velt::Game names this hub ::Game::Managers::EventManager, since there a
// bare Game:: means Velt::Game.
class EventManager {
public:
    EventManager() = delete;

    // A harvester's building level was set to a new value.
    static Velt::Game::HandlerList<Harvester*> OnHarvesterLevelChanged;
    // The Spice balance changed (or was loaded); the payload is the new balance.
    static Velt::Game::HandlerList<int> OnSpiceUpdated;
    // The Metal balance changed (or was loaded); the payload is the new balance.
    static Velt::Game::HandlerList<int> OnMetalUpdated;
    // Asks the economy to change the Spice balance by a signed amount (negative spends).
    static Velt::Game::HandlerList<int> OnSpiceUpdateRequest;
    // Asks the economy to change the Metal balance by a signed amount (negative spends).
    static Velt::Game::HandlerList<int> OnMetalUpdateRequest;
    // A tent has spawned a worker.
    static Velt::Game::HandlerList<Worker*> OnWorkerInstantiated;
    // A popup opened (true) or closed (false).
    static Velt::Game::HandlerList<Game::UI::IToggleableUI*, bool> OnPopupToggled;
    // Move the camera to focus on the given transform.
    static Velt::Game::HandlerList<engine::Transform*> OnCameraFocus;
    // Return the camera to its normal view.
    static Velt::Game::HandlerList<> OnCameraDeFocus;
    // Show the tutorial's pointing hand at a target: the target, whether it is a UI element
    // rather than a world object, and an offset in screen units.
    static Velt::Game::HandlerList<engine::Transform*, bool, engine::Vector3> OnOnboardingHandRequest;
    // Hide the tutorial's pointing hand.
    static Velt::Game::HandlerList<> OnOnboardingHandDisposeRequest;

    static void InvokeOnHarvesterLevelChanged(Harvester* harvester);
    static void InvokeOnSpiceUpdated(int spice);
    static void InvokeOnMetalUpdated(int metal);
    static void InvokeOnSpiceUpdateRequest(int amount);
    static void InvokeOnMetalUpdateRequest(int amount);
    static void InvokeOnWorkerInstantiated(Worker* worker);
    static void InvokeOnPopupToggled(Game::UI::IToggleableUI* toggleableUI, bool on);
    static void InvokeOnCameraFocus(engine::Transform* focus);
    static void InvokeOnCameraDeFocus();
    static void InvokeOnOnboardingHandRequest(engine::Transform* target, bool isUITarget, engine::Vector3 screenOffset);
    static void InvokeOnOnboardingHandDisposeRequest();

    // Empties every event. For tests only: the game never clears the hub.
    static void ResetAll();
};

}  // namespace Game::Managers
