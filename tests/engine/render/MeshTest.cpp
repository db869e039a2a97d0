/*
 * Checks generated meshes through their geometry instead of fixed vertex lists. Closed solids are
 * tested for paired edges, enclosed volume, bounds and per-triangle normals, while flat shapes are
 * tested for area and facing. Further tests cover the shared primitive instances, the removal of
 * unusable triangles on construction, and the conversion between primitive types and their names.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include <glm/gtc/constants.hpp>

#include "engine/render/Mesh.h"

namespace engine {
namespace {

// Volume enclosed by a closed mesh (divergence theorem); positive when every face winds
// counter-clockwise seen from outside.
float SignedVolume(const Mesh& mesh) {
    float volume = 0.0f;
    const auto v = mesh.Vertices();
    for (const Mesh::Triangle& t : mesh.Triangles()) {
        // Signed volume of the tetrahedron formed by the triangle and the origin. Faces turned
        // towards the origin subtract, so for a closed mesh the sum does not depend on where the
        // origin lies.
        volume += glm::dot(v[t.a], glm::cross(v[t.b], v[t.c])) / 6.0f;
    }
    return volume;
}

// Directed edges that lack their reverse: zero for a watertight, consistently wound mesh.
int UnpairedEdges(const Mesh& mesh) {
    // Edges are keyed by vertex index, not position. Two vertices at the same place with different
    // indices would leave a seam that counts as unpaired.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (const Mesh::Triangle& t : mesh.Triangles()) {
        ++edges[{t.a, t.b}];
        ++edges[{t.b, t.c}];
        ++edges[{t.c, t.a}];
    }
    int unpaired = 0;
    for (const auto& [edge, count] : edges) {
        const auto reverse = edges.find({edge.second, edge.first});
        // Each direction must occur exactly once. A count of 2 means a duplicated face or two
        // neighbours wound in opposite senses, even if a reverse edge exists.
        if (count != 1 || reverse == edges.end() || reverse->second != 1) {
            ++unpaired;
        }
    }
    return unpaired;
}

// Area of a regular polygon of radius 0.5: n / 2 * r * r * sin(2 pi / n), with r * r = 0.25. For
// 16 segments that is 2 * sin(22.5 degrees), about 0.765; for 3 it is about 0.325. With a height
// of 1 it is also the volume of the cylinder, and a third of it that of the cone.
float PolygonArea(int segments) {
    return 0.5f * static_cast<float>(segments) * 0.25f * std::sin(glm::two_pi<float>() / static_cast<float>(segments));
}

struct SolidCase {
    // Becomes the suffix of the generated test name, so it must be unique and made of letters,
    // digits or underscores.
    std::string name;
    Mesh mesh;
    float volume;
    float tolerance;
};

class ClosedPrimitive : public ::testing::TestWithParam<SolidCase> {};

TEST_P(ClosedPrimitive, IsWatertightOutwardAndUnitSized) {
    const SolidCase& c = GetParam();
    EXPECT_EQ(UnpairedEdges(c.mesh), 0);
    EXPECT_NEAR(SignedVolume(c.mesh), c.volume, c.tolerance);

    // Starts with low above high so that the first vertex replaces both.
    Vector3 low(1e9f);
    Vector3 high(-1e9f);
    for (const Vector3& p : c.mesh.Vertices()) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    EXPECT_NEAR(high.y, 0.5f, 1e-5f);
    EXPECT_NEAR(low.y, -0.5f, 1e-5f);
    // Only y has to reach both ends. A three-sided base of radius 0.5 cannot touch all four sides
    // of the unit square, so x and z are merely bounded.
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_LE(high[axis], 0.5f + 1e-5f);
        EXPECT_GE(low[axis], -0.5f - 1e-5f);
    }

    // Every stored normal is the unit normal of its triangle's winding.
    const auto v = c.mesh.Vertices();
    // ASSERT, because the loop below indexes the normals by triangle number.
    ASSERT_EQ(c.mesh.Normals().size(), c.mesh.Triangles().size());
    for (std::size_t i = 0; i < c.mesh.Triangles().size(); ++i) {
        const Mesh::Triangle& t = c.mesh.Triangles()[i];
        const Vector3 expected = glm::normalize(glm::cross(v[t.b] - v[t.a], v[t.c] - v[t.a]));
        EXPECT_NEAR(glm::distance(c.mesh.Normals()[i], expected), 0.0f, 1e-5f) << "triangle " << i;
    }
}

// Sphere2x3 is two three-sided pyramids of height 0.5 joined at the base, so its volume is 2 *
// area * 0.5 / 3 = area / 3. The wider tolerance of Sphere8x16 goes with its estimated factor of
// 0.93.
INSTANTIATE_TEST_SUITE_P(
    Render, ClosedPrimitive,
    ::testing::Values(SolidCase{"Box", Mesh::Box(), 1.0f, 1e-5f},
                      SolidCase{"Cylinder16", Mesh::Cylinder(16), PolygonArea(16), 1e-4f},
                      SolidCase{"Cylinder3", Mesh::Cylinder(3), PolygonArea(3), 1e-4f},
                      SolidCase{"Cone16", Mesh::Cone(16), PolygonArea(16) / 3.0f, 1e-4f},
                      // A UV sphere's polyhedron is a little smaller than the sphere.
                      SolidCase{"Sphere8x16", Mesh::Sphere(8, 16), glm::pi<float>() / 6.0f * 0.93f, 0.03f},
                      SolidCase{"Sphere2x3", Mesh::Sphere(2, 3), PolygonArea(3) / 3.0f, 1e-4f},
                      // Too few segments are raised to the minimum rather than producing nothing.
                      SolidCase{"Cylinder0", Mesh::Cylinder(0), PolygonArea(3), 1e-4f}),
    [](const auto& info) { return info.param.name; });

TEST(Mesh, FlatPrimitivesFaceTheirSideWithUnitArea) {
    struct Case {
        Mesh mesh;
        Vector3 normal;
    };
    for (const Case& c : {Case{Mesh::Plane(), Axis::Up}, Case{Mesh::Quad(), -Axis::Forward}}) {
        float area = 0.0f;
        const auto v = c.mesh.Vertices();
        for (const Mesh::Triangle& t : c.mesh.Triangles()) {
            // Half the cross product's length is the triangle's area whatever its winding, so
            // facing is checked separately through the normals.
            area += 0.5f * glm::length(glm::cross(v[t.b] - v[t.a], v[t.c] - v[t.a]));
        }
        EXPECT_NEAR(area, 1.0f, 1e-6f);
        for (const Vector3& n : c.mesh.Normals()) {
            // Exact comparison works for a negated axis too, since -0.0 equals 0.0.
            EXPECT_EQ(n, c.normal);
        }
    }
}

TEST(Mesh, PrimitiveIsBuiltOnceAndMatchesItsType) {
    const Mesh& box = Mesh::Primitive(PrimitiveType::Box);
    // Comparing addresses shows that repeated calls return the same object, not merely an equal
    // one.
    EXPECT_EQ(&box, &Mesh::Primitive(PrimitiveType::Box));
    EXPECT_EQ(box.Triangles().size(), 12u);
    // Eight vertices for twelve triangles means the faces share corners, which works because
    // normals are stored per triangle and not per vertex.
    EXPECT_EQ(box.Vertices().size(), 8u);
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Cylinder).Triangles().size(), Mesh::Cylinder().Triangles().size());
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Sphere).Triangles().size(), Mesh::Sphere().Triangles().size());
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Quad).Normals()[0], -Axis::Forward);
}

TEST(Mesh, DropsTrianglesOutOfRangeOrWithoutArea) {
    // Just the first triangle survives: the second uses index 7 with four vertices present, the
    // third has its corners in line on the x axis, and the fourth repeats vertex 2.
    const Mesh mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}},
                    {{0, 1, 2}, {0, 1, 7}, {0, 1, 3}, {2, 2, 1}});
    ASSERT_EQ(mesh.Triangles().size(), 1u);
    EXPECT_EQ(mesh.Triangles()[0].c, 2u);
    // The edges (1, 0, 0) and (0, 1, 0) cross to +z, so the normal still belongs to the surviving
    // triangle.
    EXPECT_EQ(mesh.Normals()[0], Vector3(0, 0, 1));
}

TEST(PrimitiveType, ParsesAuthoredNamesIgnoringCase) {
    // The whole string has to match: a trailing space, a longer word and an empty name all yield
    // no type.
    const std::pair<const char*, std::optional<PrimitiveType>> cases[] = {
        {"box", PrimitiveType::Box},       {"Cylinder", PrimitiveType::Cylinder}, {"CONE", PrimitiveType::Cone},
        {"sphere", PrimitiveType::Sphere}, {"plane", PrimitiveType::Plane},       {"Quad", PrimitiveType::Quad},
        {"", std::nullopt},                {"cube", std::nullopt},                {"box ", std::nullopt},
        {"boxes", std::nullopt},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(ParsePrimitiveType(name), expected) << '"' << name << '"';
    }
    for (const PrimitiveType type : {PrimitiveType::Box, PrimitiveType::Cylinder, PrimitiveType::Cone,
                                     PrimitiveType::Sphere, PrimitiveType::Plane, PrimitiveType::Quad}) {
        // Going from type to name and back ties the two functions together, so a name changed in
        // one of them fails here.
        EXPECT_EQ(ParsePrimitiveType(PrimitiveTypeName(type)), type);
    }
}

}  // namespace
}  // namespace engine
