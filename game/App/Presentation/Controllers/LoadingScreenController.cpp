#include "App/Presentation/Controllers/LoadingScreenController.h"

namespace Velt::App {

void LoadingScreenController::Reflect(engine::TypeBuilder<LoadingScreenController>& type) {
    type.Field("_loadTime", &LoadingScreenController::_loadTime);
}

}  // namespace Velt::App

SF_REGISTER_COMPONENT(Velt::App::LoadingScreenController, "Velt.App.LoadingScreenController", CanvasController);
