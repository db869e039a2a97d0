/*
 * Registers the module with the engine under its type name.
 */
#include "App/AppModules/NotificationManager.h"

#include "engine/core/TypeBuilder.h"

SF_REGISTER_APP_MODULE(NotificationManager, "NotificationManager");
