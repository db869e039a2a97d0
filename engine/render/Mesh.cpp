/*
 * Generates unit primitives as indexed triangle meshes. Each generator hands corner points to a
 * local MeshBuilder, which merges equal positions and fixes the winding, and Build then moves both
 * lists into the Mesh constructor. The constructor filters the triangles and derives one normal
 * for each that remains. Shared corners merge only if they are computed to exactly equal floats,
 * so the generators take care to produce repeated points the same way.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include <glm/gtc/constants.hpp>

namespace engine {

namespace {

// Collects shared vertices and orients each triangle away from the solid. Every primitive is
// convex (or a single flat face), so "away from the solid" is known per triangle: the
// direction from the centre to the face for solids, the face direction for plane and quad.
class MeshBuilder {
public:
    // Linear search with exact comparison and no tolerance: a corner that differs by one rounding
    // step becomes a separate vertex. The cost grows with the square of the vertex count, which
    // suits small primitives.
    std::uint32_t Vertex(const Vector3& position) {
        for (std::size_t i = 0; i < _vertices.size(); ++i) {
            if (_vertices[i] == position) {
                return static_cast<std::uint32_t>(i);
            }
        }
        _vertices.push_back(position);
        return static_cast<std::uint32_t>(_vertices.size() - 1);
    }

    void Triangle(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& outward) {
        const std::uint32_t ia = Vertex(a);
        const std::uint32_t ib = Vertex(b);
        const std::uint32_t ic = Vertex(c);
        // Swapping b and c negates the cross product, which turns the triangle round. Only the
        // sign of the dot product counts, so `outward` needs neither unit length nor the exact
        // normal. A zero product keeps the given order.
        if (glm::dot(glm::cross(b - a, c - a), outward) < 0.0f) {
            _triangles.push_back({ia, ic, ib});
        } else {
            _triangles.push_back({ia, ib, ic});
        }
    }

    // A triangle of a convex solid centred at the origin: it faces away from the centre.
    void SolidTriangle(const Vector3& a, const Vector3& b, const Vector3& c) {
        Triangle(a, b, c, (a + b + c) / 3.0f);
    }

    // A planar quad given in order around its edge, split along its first diagonal.
    void SolidQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) {
        const Vector3 centre = (a + b + c + d) * 0.25f;
        Triangle(a, b, c, centre);
        Triangle(a, c, d, centre);
    }

    // Moves both lists out, so call it once, as the last step.
    Mesh Build() { return Mesh(std::move(_vertices), std::move(_triangles)); }

private:
    std::vector<Vector3> _vertices;
    std::vector<Mesh::Triangle> _triangles;
};

Vector3 OnCircle(int index, int segments, float radius, float y) {
    // The modulo makes the point at index == segments identical to point 0. Without it, the sine
    // of a rounded two pi is not quite zero, and the closing seam would get its own vertices.
    const float angle = glm::two_pi<float>() * static_cast<float>(index % segments) / static_cast<float>(segments);
    return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

}  // namespace

// Filters while copying, so triangle indices may shift against the input list. Vertices are kept
// even if no remaining triangle uses them.
Mesh::Mesh(std::vector<Vector3> vertices, std::vector<Triangle> triangles) : _vertices(std::move(vertices)) {
    _triangles.reserve(triangles.size());
    _normals.reserve(triangles.size());
    const auto count = static_cast<std::uint32_t>(_vertices.size());
    for (const Triangle& t : triangles) {
        if (t.a >= count || t.b >= count || t.c >= count) {
            continue;
        }
        const Vector3 n = glm::cross(_vertices[t.b] - _vertices[t.a], _vertices[t.c] - _vertices[t.a]);
        const float length = glm::length(n);
        // The length is twice the triangle's area. Written as a negated "greater than", the test
        // also drops NaN lengths, which a plain "less or equal" would let through.
        if (!(length > 1e-12f)) {
            continue;
        }
        // The two lists grow together, so entry i of one belongs to entry i of the other.
        _triangles.push_back(t);
        _normals.push_back(n / length);
    }
}

Mesh Mesh::Box() {
    MeshBuilder builder;
    // Each face: its normal axis and two axes spanning it.
    const std::array<std::array<Vector3, 3>, 3> axes{{
        {Axis::Right, Axis::Up, Axis::Forward},
        {Axis::Up, Axis::Forward, Axis::Right},
        {Axis::Forward, Axis::Right, Axis::Up},
    }};
    for (const auto& [n, u, v] : axes) {
        // Six faces give 24 quad corners, which merge to 8 vertices and 12 triangles.
        for (const float side : {-0.5f, 0.5f}) {
            const Vector3 c = n * side;
            builder.SolidQuad(c - u * 0.5f - v * 0.5f, c + u * 0.5f - v * 0.5f, c + u * 0.5f + v * 0.5f,
                              c - u * 0.5f + v * 0.5f);
        }
    }
    return builder.Build();
}

Mesh Mesh::Cylinder(int segments) {
    segments = std::max(segments, 3);
    MeshBuilder builder;
    const Vector3 bottom{0.0f, -0.5f, 0.0f};
    const Vector3 top{0.0f, 0.5f, 0.0f};
    for (int i = 0; i < segments; ++i) {
        const Vector3 b0 = OnCircle(i, segments, 0.5f, -0.5f);
        const Vector3 b1 = OnCircle(i + 1, segments, 0.5f, -0.5f);
        const Vector3 t0 = OnCircle(i, segments, 0.5f, 0.5f);
        const Vector3 t1 = OnCircle(i + 1, segments, 0.5f, 0.5f);
        builder.Triangle(bottom, b0, b1, -Axis::Up);
        builder.Triangle(top, t0, t1, Axis::Up);
        // The corners must run round the edge: bottom, bottom, top, top. With t0 and t1 exchanged,
        // the two triangles would overlap and leave a gap.
        builder.SolidQuad(b0, b1, t1, t0);
    }
    return builder.Build();
}

Mesh Mesh::Cone(int segments) {
    segments = std::max(segments, 3);
    MeshBuilder builder;
    const Vector3 bottom{0.0f, -0.5f, 0.0f};
    const Vector3 apex{0.0f, 0.5f, 0.0f};
    for (int i = 0; i < segments; ++i) {
        const Vector3 b0 = OnCircle(i, segments, 0.5f, -0.5f);
        const Vector3 b1 = OnCircle(i + 1, segments, 0.5f, -0.5f);
        builder.Triangle(bottom, b0, b1, -Axis::Up);
        // The side faces outward horizontally and upward; the centroid direction alone can
        // point downward for a wide cone, so take the outward direction from the slope.
        const Vector3 mid = (b0 + b1) * 0.5f;
        // With many segments mid is nearly 0.5 long; the side drops 1 over a radius of 0.5, so its
        // normal leans 0.5 outward for 0.25 up.
        builder.Triangle(apex, b0, b1, Vector3{mid.x, 0.25f, mid.z});
    }
    return builder.Build();
}

Mesh Mesh::Sphere(int rings, int segments) {
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    MeshBuilder builder;
    const auto ringPoint = [&](int ring, int index) {
        // Both poles are fixed points, whatever the index. Through the formula, the sine of a
        // rounded pi would leave the bottom ring a tiny radius and several nearly equal vertices.
        if (ring == 0) {
            return Vector3{0.0f, 0.5f, 0.0f};
        }
        if (ring == rings) {
            return Vector3{0.0f, -0.5f, 0.0f};
        }
        const float polar = glm::pi<float>() * static_cast<float>(ring) / static_cast<float>(rings);
        return OnCircle(index, segments, 0.5f * std::sin(polar), 0.5f * std::cos(polar));
    };
    for (int ring = 0; ring < rings; ++ring) {
        for (int i = 0; i < segments; ++i) {
            const Vector3 a = ringPoint(ring, i);
            const Vector3 b = ringPoint(ring, i + 1);
            const Vector3 c = ringPoint(ring + 1, i + 1);
            const Vector3 d = ringPoint(ring + 1, i);
            // At the top pole a equals b, and at the bottom pole c equals d, so those bands need
            // one triangle per segment rather than two. The defaults of 8 rings and 16 segments
            // give 224 triangles and 114 vertices.
            if (ring == 0) {
                builder.SolidTriangle(a, c, d);
            } else if (ring == rings - 1) {
                builder.SolidTriangle(a, b, c);
            } else {
                builder.SolidQuad(a, b, c, d);
            }
        }
    }
    return builder.Build();
}

Mesh Mesh::Plane() {
    MeshBuilder builder;
    const Vector3 a{-0.5f, 0.0f, -0.5f};
    const Vector3 b{0.5f, 0.0f, -0.5f};
    const Vector3 c{0.5f, 0.0f, 0.5f};
    const Vector3 d{-0.5f, 0.0f, 0.5f};
    // Here cross(b - a, c - a) is (0, -1, 0), against Up, so the triangle is stored as a, c, b.
    builder.Triangle(a, b, c, Axis::Up);
    builder.Triangle(a, c, d, Axis::Up);
    return builder.Build();
}

Mesh Mesh::Quad() {
    MeshBuilder builder;
    const Vector3 a{-0.5f, -0.5f, 0.0f};
    const Vector3 b{0.5f, -0.5f, 0.0f};
    const Vector3 c{0.5f, 0.5f, 0.0f};
    const Vector3 d{-0.5f, 0.5f, 0.0f};
    builder.Triangle(a, b, c, -Axis::Forward);
    builder.Triangle(a, c, d, -Axis::Forward);
    return builder.Build();
}

const Mesh& Mesh::Primitive(PrimitiveType type) {
    // The order must match the PrimitiveType enumerators, since the value is used directly as the
    // index. Initialisation runs once, even with concurrent first calls.
    static const std::array<Mesh, 6> primitives{Box(), Cylinder(), Cone(), Sphere(), Plane(), Quad()};
    return primitives[static_cast<std::size_t>(type)];
}

}  // namespace engine
