#pragma once

#include "App/AppModule.h"

// An app module with nothing to do yet: no events, no dependencies. Nothing refers to it.
class NotificationManager : public Velt::App::Managers::App::AppModule<NotificationManager> {
public:
    void TryGetDependencies() override {}

protected:
    void OnEnable() override {}
    void OnDisable() override {}
};
