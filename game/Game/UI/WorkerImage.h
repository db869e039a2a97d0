#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

namespace Game::UI {

// One worker slot icon of a harvester's assign panel; its filled part shows while the slot holds
// a worker.
class WorkerImage : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<WorkerImage>& type);

    void FilledWorkerImageState(bool state);
    [[nodiscard]] bool IsFilled() const;

private:
    engine::Ref<engine::GameObject> _filledWorkerImage;
};

}  // namespace Game::UI
