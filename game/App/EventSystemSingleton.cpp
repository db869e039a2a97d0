/*
 * Registers the singleton by its content name; its behaviour is all inherited.
 */
#include "App/EventSystemSingleton.h"

#include "engine/core/TypeBuilder.h"

using Velt::App::Managers::App::EventSystemSingleton;

SF_REGISTER_SINGLETON(EventSystemSingleton, "Velt.App.Managers.App.EventSystemSingleton");
