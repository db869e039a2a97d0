/*
 * Polls the worker registry each frame and touches the label just when something differs from what
 * is shown. Start clears the remembered count, then Refresh does all the work; a missing registry
 * counts as no workers.
 */
#include "Game/UI/IdleWorkersLabel.h"

#include <fmt/format.h>

#include "Game/Managers/WorkerManager.h"
#include "Locator.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Text.h"

namespace Game::UI {

void IdleWorkersLabel::Reflect(engine::TypeBuilder<IdleWorkersLabel>& type) {
    type.Field("_text", &IdleWorkersLabel::_text).Field("_content", &IdleWorkersLabel::_content).Field("_noneAlpha", &IdleWorkersLabel::_noneAlpha);
}

void IdleWorkersLabel::Start() {
    // No real count equals -1, so the first Refresh writes the text even when it is "0 idle".
    _shown = -1;
    if (_content) _content->SetActive(false);
    Refresh();
}

void IdleWorkersLabel::Update() { Refresh(); }

void IdleWorkersLabel::Refresh() {
    const Locator* locator = Locator::Instance();
    const WorkerManager* registry = locator != nullptr ? locator->WorkerManager.Get() : nullptr;
    const bool any = registry != nullptr && registry->WorkerCount() > 0;
    if (_content && _content->ActiveSelf() != any) _content->SetActive(any);
    const int idle = registry != nullptr ? registry->IdleWorkerCount() : 0;
    if (idle == _shown) return;
    // Stored before the text check, so ShownCount follows the registry even without a text object.
    _shown = idle;
    if (!_text) return;
    _text->SetText(fmt::format("{} idle", idle));
    _text->SetAlpha(idle > 0 ? 1.0f : _noneAlpha);
}

SF_REGISTER_COMPONENT(IdleWorkersLabel, "Game.UI.IdleWorkersLabel", engine::Component);

}  // namespace Game::UI
