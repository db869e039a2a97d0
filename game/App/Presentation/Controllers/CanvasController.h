#pragma once

#include "App/Presentation/Controllers/CanvasType.h"
#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"

// Tags a full-screen canvas of the persistent scene with its type, for the CanvasManager. At
// most one per object. Plain canvases carry it directly; the loading screen and the settings
// menu derive from it.
class CanvasController : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<CanvasController>& type);

    [[nodiscard]] ::CanvasType CanvasType() const { return _canvasType; }
    void SetCanvasType(::CanvasType type) { _canvasType = type; }

private:
    ::CanvasType _canvasType = ::CanvasType::GameUI;
};
