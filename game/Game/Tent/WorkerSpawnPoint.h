#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"

// A place beside a tent where its workers appear. A tent picks only points that are not taken;
// nothing in the game takes one, so several workers may appear at the same point.
class WorkerSpawnPoint : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<WorkerSpawnPoint>& /*type*/) {}

    [[nodiscard]] bool IsTaken() const { return _isTaken; }
    void SetIsTaken(bool taken) { _isTaken = taken; }

private:
    bool _isTaken = false;
};
