#include "Game/UI/AssignPanel.h"

#include "App/AppModules/HapticManager.h"
#include "Game/Harvester/Harvester.h"
#include "Game/UI/WorkerImage.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/ui/Button.h"

namespace Game::UI {

void AssignPanel::Reflect(engine::TypeBuilder<AssignPanel>& type) {
    type.Field("_workerImage", &AssignPanel::_workerImage)
        .Field("_deassignButton", &AssignPanel::_deassignButton)
        .Field("_assignButton", &AssignPanel::_assignButton)
        .Method("AssignButtonCallback", &AssignPanel::AssignButtonCallback)
        .Method("DeassignButtonCallback", &AssignPanel::DeassignButtonCallback);
}

void AssignPanel::Initialize(int amount, engine::Transform* parent, Harvester* harvester) {
    _harvester = harvester;
    if (!_workerImage) return;
    for (int i = 0; i < amount; ++i) {
        engine::GameObject* copy = engine::Instantiate(*_workerImage, parent, false);
        if (copy == nullptr) continue;
        copy->SetActive(true);
        // A new slot is empty whatever the icon template shows.
        WorkerImage* image = copy->GetComponent<WorkerImage>();
        if (image != nullptr) image->FilledWorkerImageState(false);
        _workerImages.emplace_back(image);
        ++Counter;
    }
}

void AssignPanel::CheckFromSave() {
    if (!_harvester) return;
    const int filled = _harvester->CurrentWorkerAmount();
    for (int i = 0; i < static_cast<int>(_workerImages.size()); ++i) {
        if (const auto& image = _workerImages[static_cast<std::size_t>(i)]) image->FilledWorkerImageState(i < filled);
    }
}

void AssignPanel::AssignButtonCallback() {
    if (!_harvester) return;
    _harvester->RequestWorker();
    CheckFromSave();
    Velt::App::Managers::HapticManager::PlayLightHaptic();
}

void AssignPanel::DeassignButtonCallback() {
    if (!_harvester) return;
    _harvester->DeRequestWorker();
    CheckFromSave();
    Velt::App::Managers::HapticManager::PlayLightHaptic();
}

engine::Transform* AssignPanel::AssignButton() const { return _assignButton ? &_assignButton->GetTransform() : nullptr; }

std::vector<WorkerImage*> AssignPanel::WorkerImages() const {
    std::vector<WorkerImage*> out;
    for (const auto& image : _workerImages) {
        if (image) out.push_back(image.Get());
    }
    return out;
}

SF_REGISTER_COMPONENT(AssignPanel, "Game.UI.AssignPanel", engine::Component);

}  // namespace Game::UI
