/*
 * Keeps the navigation world informed about one flat ground rectangle: it registers on enable,
 * unregisters on disable, and works out its bounds from the object's current position.
 */
#include "engine/nav/NavGround.h"

#include "engine/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/nav/NavWorld.h"

namespace engine {

void NavGround::SetSize(Vector2 size) {
    _size = size;
    // A ground that is not active and enabled is not registered, so resizing it needs no rebuild.
    if (IsActiveAndEnabled()) {
        Engine::Current().Navigation().MarkDirty();
    }
}

Vector2 NavGround::Min() const {
    const Vector3 p = GetTransform().Position();
    // World z goes into the Vector2's y.
    return Vector2{p.x, p.z} - 0.5f * _size;
}

Vector2 NavGround::Max() const {
    const Vector3 p = GetTransform().Position();
    return Vector2{p.x, p.z} + 0.5f * _size;
}

float NavGround::Height() const { return GetTransform().Position().y; }

void NavGround::OnEnable() { Engine::Current().Navigation().AddGround(*this); }

void NavGround::OnDisable() {
    // Disabling can also run when no engine is current.
    if (Engine::HasCurrent()) {
        Engine::Current().Navigation().RemoveGround(*this);
    }
}

void NavGround::Reflect(TypeBuilder<NavGround>& type) { type.Field("_size", &NavGround::_size); }

SF_REGISTER_COMPONENT(NavGround, "NavGround", Component);

}  // namespace engine
