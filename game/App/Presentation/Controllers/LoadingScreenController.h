#pragma once

#include "App/Presentation/Controllers/CanvasController.h"

namespace Velt::App {

// The loading canvas: fills its progress bar in two or three randomised steps the first time it
// is shown, updating a percentage label, then shows the game canvas.
class LoadingScreenController : public ::CanvasController {
public:
    static void Reflect(engine::TypeBuilder<LoadingScreenController>& type);

    // True from the start of the bar's fill until it completes.
    [[nodiscard]] bool IsFilling() const { return _filling; }

private:
    float _loadTime = 1.3f;
    bool _filling = false;
};

}  // namespace Velt::App
