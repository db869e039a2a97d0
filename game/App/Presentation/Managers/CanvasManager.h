#pragma once

#include <vector>

#include "App/Presentation/Controllers/CanvasType.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class CanvasController;

// Shows one full-screen canvas at a time and remembers the type shown before the last switch.
//
// The canvases are the CanvasControllers on this object and its descendants that are active
// when the manager is created (so they are authored active); creation collects them in
// hierarchy order, hides them all and shows the UI module's FirstScreen. Showing and hiding a
// canvas is activating and deactivating its object. Main thread only.
class CanvasManager : public engine::Component {
public:
    // Shows the first collected canvas of `type` and hides the last one shown. Except on the
    // first switch, the type of the first collected canvas that is showing becomes
    // PreviousCanvasType. Logs "Switching to : {name} ({component type})", or warns "The
    // desired canvas was not found!" and shows nothing. PreviousCanvas means
    // SwitchToPreviousCanvas(PreviousCanvasType()).
    void SwitchCanvas(::CanvasType type);
    // Shows the first collected canvas of `type` and hides the last one shown, without
    // recording a previous type or logging the switch (warns when there is no such canvas).
    void SwitchToPreviousCanvas(::CanvasType type);

    [[nodiscard]] ::CanvasType PreviousCanvasType() const { return _previousCanvasType; }
    void SetPreviousCanvasType(::CanvasType type) { _previousCanvasType = type; }

    // The first collected canvas of `type`, or null.
    [[nodiscard]] CanvasController* FindCanvas(::CanvasType type) const;
    // The first collected canvas that is showing, or null.
    [[nodiscard]] CanvasController* ShownCanvas() const;

protected:
    void Awake() override;

private:
    std::vector<engine::Ref<CanvasController>> _canvasControllerList;
    engine::Ref<CanvasController> _lastActiveCanvas;
    ::CanvasType _previousCanvasType = ::CanvasType::GameUI;
    bool _isFirstLaunch = true;
};
