#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/nav/NavObstacle.h"

namespace engine {

// A box that paths go around, such as a building's footprint. The box is `_size` metres
// (full size; x, z on the ground, y upwards) around `_center`, an offset in metres from its
// object's world position, turned with the object's yaw (pitch and roll are ignored). The
// object's scale does not shape it, so scale animations of a building never reshape the
// ground.
//
// While active and enabled it is registered with the engine's NavWorld. A carving box (the
// default) is cut out of the navigation mesh; a box with `_carve` false stays registered but
// leaves the mesh whole (paths cross it). Enabling, disabling, moving, turning or changing a
// carving box makes the next path request rebuild the mesh.
class NavObstacleBox : public Component {
public:
    static void Reflect(TypeBuilder<NavObstacleBox>& type);

    // Metres, in the object's yaw frame.
    [[nodiscard]] Vector3 Center() const { return _center; }
    void SetCenter(Vector3 center);
    // Metres, full size; each component must be finite and >= 0 for the box to count.
    [[nodiscard]] Vector3 Size() const { return _size; }
    void SetSize(Vector3 size);
    [[nodiscard]] bool Carve() const { return _carve; }
    void SetCarve(bool carve);

    // The box in world space, from the object's current pose.
    [[nodiscard]] NavObstacle WorldObstacle() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void MarkDirty() const;

    Vector3 _center{0.0f};
    Vector3 _size{1.0f};
    bool _carve = true;
};

}  // namespace engine
