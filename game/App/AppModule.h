#pragma once

#include "App/Singleton.h"

namespace Velt::App::Managers::App {

// A Singleton<T> of the app shell that fills its references to the other modules and
// subscribes to the app events (AppEventManager) exactly while it is active.
//
// Creation (Awake): the Singleton step, then TryGetDependencies. A duplicate stops after the
// Singleton step: derived modules call AppModule<T>::Awake() first and return when
// IsDuplicate() is true, so a duplicate neither loads, registers nor subscribes anything.
template <class T>
class AppModule : public ::Singleton<T> {
public:
    // Fills the references this module needs; each implementation only fills a reference that
    // is still empty, so it can run more than once.
    virtual void TryGetDependencies() = 0;
    // The authoring-time reset hook: runs TryGetDependencies. The game never calls it.
    virtual void Reset() { TryGetDependencies(); }

protected:
    AppModule() = default;

    void Awake() override {
        ::Singleton<T>::Awake();
        if (this->IsDuplicate()) return;
        TryGetDependencies();
    }
    // The activation step: subscribe to app events.
    void OnEnable() override = 0;
    // The deactivation step: remove the same handlers.
    void OnDisable() override = 0;
};

}  // namespace Velt::App::Managers::App

// Registers Type, an app module, under `Name` (a string literal), with its two bases named after
// it: "Singleton<Name>" and "Velt.App.Managers.App.AppModule<Name>".
#define SF_REGISTER_APP_MODULE(Type, Name)                                                                                   \
    SF_REGISTER_COMPONENT(::Singleton<Type>, "Singleton<" Name ">", ::engine::Component);                                    \
    SF_REGISTER_COMPONENT(::Velt::App::Managers::App::AppModule<Type>, "Velt.App.Managers.App.AppModule<" Name ">",          \
                          ::Singleton<Type>);                                                                                \
    SF_REGISTER_COMPONENT(Type, Name, ::Velt::App::Managers::App::AppModule<Type>)
