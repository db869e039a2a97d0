#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/PrimitiveType.h"

namespace engine {

// An indexed triangle mesh for flat shading: shared vertex positions, one normal per triangle.
// Triangles wind counter-clockwise seen from outside (right-hand rule), so that
// cross(b - a, c - a) points out of the surface; the renderer culls faces by this winding.
// Primitives are unit sized and centred at the origin; a model matrix scales and places them.
class Mesh {
public:
    struct Triangle {
        std::uint32_t a = 0;
        std::uint32_t b = 0;
        std::uint32_t c = 0;
    };

    Mesh() = default;
    // Builds a mesh from positions and triangles (indices into the positions) and computes the
    // face normals from the winding. Triangles with an index out of range are dropped, and so
    // are degenerate ones (zero area), so every stored triangle has a unit normal.
    Mesh(std::vector<Vector3> vertices, std::vector<Triangle> triangles);

    // 1 x 1 x 1 cube.
    [[nodiscard]] static Mesh Box();
    // Radius 0.5, height 1 along Y, capped; `segments` around (at least 3).
    [[nodiscard]] static Mesh Cylinder(int segments = 16);
    // Base radius 0.5 at y = -0.5, apex at y = +0.5; `segments` around (at least 3).
    [[nodiscard]] static Mesh Cone(int segments = 16);
    // Radius 0.5; `rings` latitude bands (at least 2), `segments` around (at least 3).
    [[nodiscard]] static Mesh Sphere(int rings = 8, int segments = 16);
    // 1 x 1 in the XZ plane at y = 0, facing +Y (one-sided).
    [[nodiscard]] static Mesh Plane();
    // 1 x 1 in the XY plane at z = 0, facing -Z (one-sided).
    [[nodiscard]] static Mesh Quad();

    // The shared mesh of a primitive at its default detail, built on first use and kept for the
    // whole run; the reference stays valid until exit.
    [[nodiscard]] static const Mesh& Primitive(PrimitiveType type);

    [[nodiscard]] std::span<const Vector3> Vertices() const { return _vertices; }
    [[nodiscard]] std::span<const Triangle> Triangles() const { return _triangles; }
    // One unit normal per triangle, in the order of Triangles().
    [[nodiscard]] std::span<const Vector3> Normals() const { return _normals; }

private:
    std::vector<Vector3> _vertices;
    std::vector<Triangle> _triangles;
    std::vector<Vector3> _normals;
};

}  // namespace engine
