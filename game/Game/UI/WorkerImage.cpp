/*
 * Switches a filled overlay object on and off and reads the state back from that same object, so
 * there is no second flag to keep in step.
 */
#include "Game/UI/WorkerImage.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"

namespace Game::UI {

void WorkerImage::Reflect(engine::TypeBuilder<WorkerImage>& type) { type.Field("_filledWorkerImage", &WorkerImage::_filledWorkerImage); }

void WorkerImage::FilledWorkerImageState(bool state) {
    if (_filledWorkerImage) _filledWorkerImage->SetActive(state);
}

// Reads the object's own flag, so a filled slot still counts as filled while its panel is hidden.
bool WorkerImage::IsFilled() const { return _filledWorkerImage && _filledWorkerImage->ActiveSelf(); }

SF_REGISTER_COMPONENT(WorkerImage, "Game.UI.WorkerImage", engine::Component);

}  // namespace Game::UI
