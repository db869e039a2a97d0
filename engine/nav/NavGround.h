#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {

// The walkable ground of a level: a flat rectangle centred on its object's world position,
// `_size` metres along world X and Z, at the height of that position. The object's rotation
// and scale do not shape it (the ground is always axis-aligned and sized in metres).
//
// While active and enabled it is registered with the engine's NavWorld, which builds the
// navigation mesh from it; enabling, disabling, moving or resizing it makes the next path
// request rebuild the mesh. When several grounds are active, NavWorld uses the first one in
// the engine's search order (see NavWorld.h).
class NavGround : public Component {
public:
    static void Reflect(TypeBuilder<NavGround>& type);

    // Metres: x along world X, y along world Z. Both must be > 0 for a mesh to be built.
    [[nodiscard]] Vector2 Size() const { return _size; }
    void SetSize(Vector2 size);

    // Corners of the rectangle on the ground plane (x, z in metres), from the current pose.
    [[nodiscard]] Vector2 Min() const;
    [[nodiscard]] Vector2 Max() const;
    // World height of the ground plane, in metres.
    [[nodiscard]] float Height() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Vector2 _size{10.0f, 10.0f};
};

}  // namespace engine
