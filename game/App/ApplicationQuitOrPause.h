#pragma once

#include "Utilities/HandlerList.h"
#include "engine/core/Component.h"

namespace Velt::App::Managers::App {

// The quit hook: a static list of parameterless actions that run when the application loses
// focus (a phone's home button or an incoming call, the last moment a save is certain to run).
// Its object survives scene loads.
//
// Actions are handlers of a HandlerList: a member function bound to its object, or a free
// function. The list does not watch its subscribers: an object removes its actions before it
// is destroyed. Main thread only.
class ApplicationQuitOrPause : public engine::Component {
public:
    // Appends the action.
    template <class C, class M>
    static void Add(C* subscriber, void (M::*method)()) {
        quitActions.Subscribe(subscriber, method);
    }
    static void Add(void (*action)()) { quitActions.Subscribe(action); }

    // Removes the last occurrence of the action; nothing when it is not there.
    template <class C, class M>
    static void Remove(C* subscriber, void (M::*method)()) {
        quitActions.Unsubscribe(subscriber, method);
    }
    static void Remove(void (*action)()) { quitActions.Unsubscribe(action); }

    // Removes every action.
    static void RemoveAll() { quitActions.Clear(); }

    // Calls every action in the order of adding; nothing when there is none.
    static void InvokeQuitActions() { quitActions.Invoke(); }

    // How many actions are registered.
    [[nodiscard]] static std::size_t Count() { return quitActions.Count(); }

protected:
    void Awake() override;
    void OnApplicationFocus(bool focused) override;

private:
    static Velt::Game::HandlerList<> quitActions;
};

}  // namespace Velt::App::Managers::App
