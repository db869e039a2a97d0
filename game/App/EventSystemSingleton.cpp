#include "App/EventSystemSingleton.h"

#include "engine/core/TypeBuilder.h"

using Velt::App::Managers::App::EventSystemSingleton;

SF_REGISTER_COMPONENT(Singleton<EventSystemSingleton>, "Singleton<EventSystemSingleton>", engine::Component);
SF_REGISTER_COMPONENT(EventSystemSingleton, "Velt.App.Managers.App.EventSystemSingleton",
                      Singleton<EventSystemSingleton>);
