/*
 * Exposes the canvas type to content, so each canvas object can be tagged there.
 */
#include "App/Presentation/Controllers/CanvasController.h"
#include "engine/core/TypeBuilder.h"

void CanvasController::Reflect(engine::TypeBuilder<CanvasController>& type) {
    type.Field("CanvasType", &CanvasController::_canvasType);
}

SF_REGISTER_COMPONENT(CanvasController, "CanvasController", engine::Component);
