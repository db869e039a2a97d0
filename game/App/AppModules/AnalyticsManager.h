#pragma once

#include "App/AppModule.h"

namespace Velt::App::Managers {

// The app module that listens to the level flow for analytics. It sends nothing: the game's
// one analytics event, "level{0:D4}" of a finished level, is sent by GameManager's
// NextLevelCallback. While active it subscribes its handlers to OnLevelStart, OnLevelSuccess,
// OnLevelFail and OnGameLaunched, in that order.
class AnalyticsManager : public Velt::App::Managers::App::AppModule<AnalyticsManager> {
public:
    void TryGetDependencies() override {}

    static void OnLevelStart(int level);
    static void OnLevelSuccess(int level, float delay);
    static void OnLevelFail(int level, float delay);
    static void OnGameLaunched();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Velt::App::Managers
