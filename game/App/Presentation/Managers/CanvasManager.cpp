/*
 * Switches between full-screen canvases by activating one object and deactivating the last.
 * Awake() fills the list that the lookups walk, then makes the first switch itself. A normal
 * switch records what it leaves in `_previousCanvasType`, and a PreviousCanvas request reads that
 * back through SwitchToPreviousCanvas().
 */
#include "App/Presentation/Managers/CanvasManager.h"

#include "App/AppModules/UIManager.h"
#include "App/Presentation/Controllers/CanvasController.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/services/Log.h"

void CanvasManager::Awake() {
    for (CanvasController* canvas : GetGameObject().GetComponentsInChildren<CanvasController>()) {
        _canvasControllerList.emplace_back(canvas);
    }
    for (const auto& canvas : _canvasControllerList) canvas->GetGameObject().SetActive(false);
    SwitchCanvas(Velt::App::Managers::UIManager::GetInstance()->FirstScreen());
}

void CanvasManager::SwitchCanvas(::CanvasType type) {
    if (type == ::CanvasType::PreviousCanvas) {
        SwitchToPreviousCanvas(_previousCanvasType);
        return;
    }
    // This must run before the last canvas is hidden below, or no active canvas would be left to
    // record. The first switch skips it, so the previous type keeps its initial GameUI.
    if (!_isFirstLaunch) {
        for (const auto& canvas : _canvasControllerList) {
            if (canvas && canvas->GetGameObject().ActiveSelf()) {
                _previousCanvasType = canvas->CanvasType();
                break;
            }
        }
    }
    // Hiding comes before the lookup, so a type with no canvas leaves the last one hidden too.
    if (_lastActiveCanvas) _lastActiveCanvas->GetGameObject().SetActive(false);
    if (CanvasController* canvas = FindCanvas(type)) {
        engine::Log::Info("Switching to : {0}", fmt::format("{} ({})", canvas->GetGameObject().Name(), canvas->TypeName()));
        canvas->GetGameObject().SetActive(true);
        _lastActiveCanvas = canvas;
    } else {
        engine::Log::Warning("The desired canvas was not found!");
    }
    _isFirstLaunch = false;
}

// The previous type is left alone here: after going from GameUI to another canvas and back, a
// second PreviousCanvas request shows GameUI again.
void CanvasManager::SwitchToPreviousCanvas(::CanvasType type) {
    if (_lastActiveCanvas) _lastActiveCanvas->GetGameObject().SetActive(false);
    CanvasController* canvas = FindCanvas(type);
    if (canvas == nullptr) {
        engine::Log::Warning("The desired canvas was not found!");
        return;
    }
    canvas->GetGameObject().SetActive(true);
    _lastActiveCanvas = canvas;
}

CanvasController* CanvasManager::FindCanvas(::CanvasType type) const {
    for (const auto& canvas : _canvasControllerList) {
        if (canvas && canvas->CanvasType() == type) return canvas.Get();
    }
    return nullptr;
}

CanvasController* CanvasManager::ShownCanvas() const {
    for (const auto& canvas : _canvasControllerList) {
        // Unlike the ActiveSelf() test in SwitchCanvas(), this also needs every ancestor to be
        // active.
        if (canvas && canvas->GetGameObject().ActiveInHierarchy()) return canvas.Get();
    }
    return nullptr;
}

SF_REGISTER_COMPONENT(CanvasManager, "CanvasManager", engine::Component);
