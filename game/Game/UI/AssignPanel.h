#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Button;
class Transform;
}  // namespace engine
class Harvester;

namespace Game::UI {

class WorkerImage;

// A harvester panel's worker row: one icon per worker slot (filled for assigned workers) and the
// assign and release buttons, wired in the template to AssignButtonCallback and
// DeassignButtonCallback. Icons are added as capacity grows and never removed.
//
// The assign button looks dimmed (its graphic's colour times the button's disabled colour)
// whenever a press can fill no slot: no idle worker, or the harvester full (or not bought). It
// stays interactable, so its callback still runs on a press.
class AssignPanel : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<AssignPanel>& type);

    // Adds `amount` icons under `parent` and remembers the harvester.
    void Initialize(int amount, engine::Transform* parent, Harvester* harvester);
    // The first CurrentWorkerAmount icons show filled, the others empty.
    void CheckFromSave();
    void AssignButtonCallback();
    void DeassignButtonCallback();

    // True while a press of the assign button can fill a slot.
    [[nodiscard]] bool CanAssign() const;
    // The assign button's transform (the tutorial hand points at it); null when not authored.
    [[nodiscard]] engine::Transform* AssignButton() const;
    [[nodiscard]] std::vector<WorkerImage*> WorkerImages() const;

    // Icons created so far.
    int Counter = 0;

protected:
    void Update() override;

private:
    void ShowAssignDimmed(bool dimmed);

    engine::Ref<engine::GameObject> _workerImage;
    engine::Ref<engine::Button> _deassignButton;
    engine::Ref<engine::Button> _assignButton;
    engine::Ref<Harvester> _harvester;
    std::vector<engine::Ref<WorkerImage>> _workerImages;
    engine::Color _assignColor = engine::Color::White();
    bool _assignColorTaken = false;
    bool _assignDimmed = false;
};

}  // namespace Game::UI
