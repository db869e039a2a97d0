#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"

// Marks where the camera goes when its building (or the sandworm) is focused: the camera object
// moves to this object's world position, all three coordinates. No fields, no behaviour.
class CameraPositionFocus : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<CameraPositionFocus>& /*type*/) {}
};
