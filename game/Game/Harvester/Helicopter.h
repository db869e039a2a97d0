#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"

// A harvester's helicopter: shown in place of a worker's body once the worker has arrived at
// its stand point (a purely visual swap). Hides its own object when created.
class Helicopter : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<Helicopter>& /*type*/) {}

protected:
    void Awake() override;
};
