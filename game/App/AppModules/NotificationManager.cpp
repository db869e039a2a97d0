#include "App/AppModules/NotificationManager.h"

#include "engine/core/TypeBuilder.h"

using Velt::App::Managers::App::AppModule;

SF_REGISTER_COMPONENT(Singleton<NotificationManager>, "Singleton<NotificationManager>", engine::Component);
SF_REGISTER_COMPONENT(AppModule<NotificationManager>, "Velt.App.Managers.App.AppModule<NotificationManager>",
                      Singleton<NotificationManager>);
SF_REGISTER_COMPONENT(NotificationManager, "NotificationManager", AppModule<NotificationManager>);
