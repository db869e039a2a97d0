/*
 * Lets the player move workers to and from one harvester and shows its places as a row of icons.
 * Initialize stores the harvester and creates the icons; the button callbacks ask the harvester
 * for a change and then redraw the icons from its count. The panel keeps no worker count of its
 * own. Separately, Update tints the assign button by whether an assignment is possible now.
 */
#include "Game/UI/AssignPanel.h"

#include "App/AppModules/HapticManager.h"
#include "App/AppModules/OnboardingManager.h"
#include "Game/Managers/EventManager.h"
#include "Game/Harvester/Harvester.h"
#include "Game/Managers/WorkerManager.h"
#include "Game/UI/WorkerImage.h"
#include "Locator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

namespace Game::UI {

void AssignPanel::Reflect(engine::TypeBuilder<AssignPanel>& type) {
    type.Field("_workerImage", &AssignPanel::_workerImage)
        .Field("_deassignButton", &AssignPanel::_deassignButton)
        .Field("_assignButton", &AssignPanel::_assignButton)
        .Method("AssignButtonCallback", &AssignPanel::AssignButtonCallback)
        .Method("DeassignButtonCallback", &AssignPanel::DeassignButtonCallback);
}

// Every frame: idle workers come and go with other harvesters and the tents, which this panel
// hears nothing of.
void AssignPanel::Update() { ShowAssignDimmed(!CanAssign()); }

// Needs a purchased harvester with a free place as well as an idle worker; a missing harvester,
// locator or manager counts as no.
bool AssignPanel::CanAssign() const {
    if (!_harvester || !_harvester->IsPurchased() || _harvester->CurrentWorkerAmount() >= _harvester->MaxWorkerAmount()) return false;
    const Locator* locator = Locator::Instance();
    return locator != nullptr && locator->WorkerManager && locator->WorkerManager->HasAvailableWorker();
}

void AssignPanel::ShowAssignDimmed(bool dimmed) {
    // Returning here or below leaves the recorded state unchanged, so a change that found no
    // graphic is tried again next frame.
    if (dimmed == _assignDimmed || !_assignButton) return;
    engine::Graphic* graphic = _assignButton->TargetGraphic();
    if (graphic == nullptr) return;
    // Taken at the first change, once the button (a child, woken after this panel) has its graphic.
    if (!_assignColorTaken) {
        _assignColor = graphic->Color();
        _assignColorTaken = true;
    }
    _assignDimmed = dimmed;
    const engine::Color& dim = _assignButton->DisabledColor();
    // The tint is always worked out from the saved colour, so repeated dimming does not darken it
    // further: 0.8 with a factor of 0.5 gives 0.4 each time. Only the colour changes, not whether
    // the button takes clicks.
    graphic->SetColor(dimmed ? engine::Color(_assignColor.r * dim.r, _assignColor.g * dim.g, _assignColor.b * dim.b, _assignColor.a * dim.a)
                             : _assignColor);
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
        // A copy without a WorkerImage still gets an entry, an empty one, so that list positions
        // keep matching the places.
        _workerImages.emplace_back(image);
        ++Counter;
    }
}

void AssignPanel::CheckFromSave() {
    if (!_harvester) return;
    const int filled = _harvester->CurrentWorkerAmount();
    for (int i = 0; i < static_cast<int>(_workerImages.size()); ++i) {
        // With 5 places and 2 workers, icons 0 and 1 are filled and 2 to 4 are emptied.
        if (const auto& image = _workerImages[static_cast<std::size_t>(i)]) image->FilledWorkerImageState(i < filled);
    }
}

void AssignPanel::AssignButtonCallback() {
    if (!_harvester) return;
    _harvester->RequestWorker();
    // Redrawn from the harvester's count, so a request it did not grant leaves the icons as they
    // were.
    CheckFromSave();
    if (auto* onboarding = OnboardingManager::Running()) {
        onboarding->SetHasAssignedWorker(true);
        ::Game::Managers::EventManager::InvokeOnOnboardingHandDisposeRequest();
    }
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
        // Empty entries are left out, so a position in the result may differ from the place
        // number.
        if (image) out.push_back(image.Get());
    }
    return out;
}

SF_REGISTER_COMPONENT(AssignPanel, "Game.UI.AssignPanel", engine::Component);

}  // namespace Game::UI
