#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"

// A place beside a harvester where one worker stands and harvests; the object's position and
// rotation are where the worker stands and which way it faces. Taken while a worker holds it.
class WorkerStandPoint : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<WorkerStandPoint>& /*type*/) {}

    [[nodiscard]] bool IsTaken() const { return _isTaken; }
    void SetIsTaken(bool taken) { _isTaken = taken; }

private:
    bool _isTaken = false;
};
