/*
 * Feeds meshes and billboards to a WorldPass and checks the screen-space triangles that come out.
 * The tests set the viewport, camera and light first, then submit, then call Build, and only after
 * that read the vertices, batches and triangle counts. They cover which faces are kept, how they
 * are shaded, their order from back to front, how they are grouped into batches, and where they
 * land on the screen. Most expected numbers follow from a box having twelve triangles, of which
 * six face the camera.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "RenderTestScene.h"
#include "engine/render/Mesh.h"
#include "engine/render/Projection.h"
#include "engine/render/WorldPass.h"

namespace engine::test {
namespace {

constexpr Vector2 kViewport{540.0f, 960.0f};

WorldPass PassWith(const Matrix4& view, const Matrix4& projection) {
    WorldPass pass;
    pass.SetViewport(kViewport);
    pass.SetCamera(view, projection);
    return pass;
}

// The common starting point: a camera aimed at the origin, with the aspect ratio taken from the
// viewport so that a world unit is equally long both ways on screen.
WorldPass TiltedPass() {
    const TiltedCamera camera({0, 0, 0}, 35.0f, 45.0f, 6.0f, kViewport.x / kViewport.y);
    return PassWith(camera.view, camera.projection);
}

// Reduces the built vertices to their distinct colours. Alpha, order and number are dropped, so a
// test can name the shades it expects without knowing which face comes first.
std::set<std::tuple<int, int, int>> Colors(const WorldPass& pass) {
    std::set<std::tuple<int, int, int>> colors;
    for (const SDL_Vertex& v : pass.Vertices()) {
        colors.insert({v.color.r, v.color.g, v.color.b});
    }
    return colors;
}

TEST(WorldPass, DrawsOnlyTheFacesTurnedToTheCamera) {
    // From above a corner, a box shows three faces whatever the conventions of the camera or
    // a mirroring model matrix.
    const Matrix4 rhView = glm::lookAtRH(Vector3(5, 6, 7), Vector3(0), Axis::Up);
    // A right-handed view and projection turn the screen winding round compared with the
    // left-handed camera, so a fixed winding rule would keep the wrong faces in one of the two.
    const Matrix4 rhProjection = glm::orthoRH(-3.0f, 3.0f, -5.0f, 5.0f, 0.1f, 50.0f);
    struct Case {
        const char* name;
        WorldPass pass;
        Matrix4 model;
    };
    // Mirroring one axis reverses the winding of each triangle; mirroring two restores it. A pass
    // that ignores the model matrix fails the second row, and one that flips for any negative
    // scale fails the last.
    Case cases[] = {
        {"left-handed tilted", TiltedPass(), Matrix4(1.0f)},
        {"left-handed mirrored", TiltedPass(), glm::scale(Matrix4(1.0f), Vector3(-1, 1, 1))},
        {"right-handed", PassWith(rhView, rhProjection), Matrix4(1.0f)},
        {"right-handed mirrored twice", PassWith(rhView, rhProjection), glm::scale(Matrix4(1.0f), Vector3(-1, -1, 1))},
    };
    for (Case& c : cases) {
        // Lit from straight above, only the top face gets the full colour: the back faces are
        // three as well, but the bottom is among them.
        c.pass.SetLight({0, -1, 0}, 0.5f);
        c.pass.SubmitMesh(Mesh::Primitive(PrimitiveType::Box), c.model, Color::FromBytes(200, 200, 200));
        c.pass.Build();
        EXPECT_EQ(c.pass.SubmittedTriangles(), 12) << c.name;
        // Three visible faces of two triangles each. The count alone would also fit the three back
        // faces, which is why the colour is checked next.
        EXPECT_EQ(c.pass.DrawnTriangles(), 6) << c.name;
        EXPECT_EQ(Colors(c.pass).count({200, 200, 200}), 1u) << c.name;
    }
}

TEST(WorldPass, OneSidedFacesSeenFromBehindAndFlatModelsDrawNothing) {
    WorldPass pass = TiltedPass();
    // The tilted camera looks down, so it sees a plane's back when the plane is turned over.
    pass.SubmitMesh(Mesh::Primitive(PrimitiveType::Plane), glm::rotate(Matrix4(1.0f), glm::pi<float>(), Axis::Right),
                    Color::White());
    // A scale of zero squeezes the box into a point, so its triangles have no area and no side to
    // face the camera with.
    pass.SubmitMesh(Mesh::Primitive(PrimitiveType::Box), glm::scale(Matrix4(1.0f), Vector3(0.0f)), Color::White());
    pass.Build();
    EXPECT_EQ(pass.DrawnTriangles(), 0);
    EXPECT_TRUE(pass.Batches().empty());

    // The same plane without the rotation does appear, as two triangles, so the zero above is due
    // to its facing and not to its place or size.
    pass.SubmitMesh(Mesh::Primitive(PrimitiveType::Plane), Matrix4(1.0f), Color::White());
    pass.Build();
    EXPECT_EQ(pass.DrawnTriangles(), 2);
}

TEST(WorldPass, ShadesFacesByTheirAngleToTheLight) {
    WorldPass pass = TiltedPass();
    pass.SetLight({0, -2, 0}, 0.25f);  // straight down; length does not matter
    pass.SubmitMesh(Mesh::Primitive(PrimitiveType::Box), Matrix4(1.0f), Color::FromBytes(200, 100, 40));
    pass.Build();
    // The top faces the light; the sides are at right angles to it and get only the ambient.
    const std::set<std::tuple<int, int, int>> expected{{200, 100, 40}, {50, 25, 10}};
    EXPECT_EQ(Colors(pass), expected);

    // At 60 degrees a face gets half the direct light.
    WorldPass tilted = TiltedPass();
    // SetLight takes the direction the light travels, hence the minus. Towards the light is (0,
    // 0.5, -0.87), whose dot product with the plane's upward normal is 0.5, the cosine of 60
    // degrees. With no ambient, 200 becomes 100.
    tilted.SetLight(-glm::normalize(Vector3(0, 1, -std::sqrt(3.0f))), 0.0f);
    tilted.SubmitMesh(Mesh::Primitive(PrimitiveType::Plane), Matrix4(1.0f), Color::FromBytes(200, 100, 40));
    tilted.Build();
    const std::set<std::tuple<int, int, int>> half{{100, 50, 20}};
    EXPECT_EQ(Colors(tilted), half);
}

TEST(WorldPass, SortsAllTrianglesBackToFrontWhateverTheSubmissionOrder) {
    const Color nearColor = Color::FromBytes(255, 0, 0);
    const Color farColor = Color::FromBytes(0, 0, 255);
    // The camera looks along +X+Z, so the box at -X-Z is the nearer one.
    const Matrix4 nearModel = glm::translate(Matrix4(1.0f), Vector3(-1.5f, 0.5f, -1.5f));
    const Matrix4 farModel = glm::translate(Matrix4(1.0f), Vector3(1.5f, 0.5f, 1.5f));
    for (const bool nearFirst : {true, false}) {
        WorldPass pass = TiltedPass();
        // Full ambient light removes the shading, so each vertex keeps the exact colour of its box
        // and can be told apart by it.
        pass.SetLight({0, -1, 0}, 1.0f);
        if (nearFirst) {
            pass.SubmitMesh(Mesh::Primitive(PrimitiveType::Box), nearModel, nearColor);
        }
        pass.SubmitMesh(Mesh::Primitive(PrimitiveType::Box), farModel, farColor);
        if (!nearFirst) {
            pass.SubmitMesh(Mesh::Primitive(PrimitiveType::Box), nearModel, nearColor);
        }
        pass.Build();
        const auto vertices = pass.Vertices();
        // Two boxes with three visible faces each: 2 * 3 * 2 triangles * 3 corners = 36 vertices.
        ASSERT_EQ(vertices.size(), 36u);
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            // The first 18 vertices must be the far, blue box and the last 18 the near, red one,
            // in both submission orders.
            EXPECT_EQ(vertices[i].color.b, i < 18 ? 255 : 0) << "vertex " << i << (nearFirst ? " near first" : "");
        }
    }
}

TEST(WorldPass, BatchesBreakOnlyForTexturesAndBlending) {
    WorldPass pass = TiltedPass();
    const auto* texture = reinterpret_cast<const Texture*>(&pass);  // only compared, never drawn
    for (int i = 0; i < 5; ++i) {
        pass.SubmitMesh(Mesh::Primitive(PrimitiveType::Sphere),
                        glm::translate(Matrix4(1.0f), Vector3(static_cast<float>(i), 0, 0)), Color::White());
    }
    pass.Build();
    // Five separate meshes share one batch, since they agree in having no texture and no blending.
    ASSERT_EQ(pass.Batches().size(), 1u);
    EXPECT_EQ(pass.Batches()[0].vertexCount, pass.DrawnTriangles() * 3);
    EXPECT_EQ(pass.Batches()[0].blend, SDL_BLENDMODE_NONE);

    // Back to front: the far translucent box, then the opaque sphere, then the near billboard.
    pass.SubmitMesh(Mesh::Primitive(PrimitiveType::Box), glm::translate(Matrix4(1.0f), Vector3(3, 0, 3)),
                    Color(1, 1, 1, 0.5f));
    pass.SubmitMesh(Mesh::Primitive(PrimitiveType::Sphere), Matrix4(1.0f), Color::White());
    pass.SubmitBillboard({-3, 0, -3}, {1, 1}, Color::White(), texture);
    pass.Build();
    // Depth order comes before batching: the opaque sphere lies between the other two, so three
    // batches are needed. The box differs from it by blending and the billboard by texture.
    ASSERT_EQ(pass.Batches().size(), 3u);
    EXPECT_EQ(pass.Batches()[0].blend, SDL_BLENDMODE_BLEND);
    EXPECT_EQ(pass.Batches()[1].blend, SDL_BLENDMODE_NONE);
    EXPECT_EQ(pass.Batches()[2].texture, texture);
    EXPECT_EQ(pass.Batches()[2].vertexCount, 6);
}

TEST(WorldPass, BillboardsFaceTheScreenAtTheirWorldSize) {
    const TiltedCamera camera({0, 0, 0}, 35.0f, 45.0f, 6.0f, kViewport.x / kViewport.y);
    WorldPass pass = PassWith(camera.view, camera.projection);
    const Vector3 centre{1, 2, -1};
    pass.SubmitBillboard(centre, {2.0f, 1.0f}, Color::White());
    pass.Build();
    const auto v = pass.Vertices();
    ASSERT_EQ(v.size(), 6u);
    // The limits start far outside the screen, so the first vertex replaces them.
    float minX = 1e9f;
    float maxX = -1e9f;
    float minY = 1e9f;
    float maxY = -1e9f;
    for (const SDL_Vertex& vertex : v) {
        minX = std::min(minX, vertex.position.x);
        maxX = std::max(maxX, vertex.position.x);
        minY = std::min(minY, vertex.position.y);
        maxY = std::max(maxY, vertex.position.y);
    }
    // 12 world units span the viewport's height.
    const float pixelsPerUnit = kViewport.y / 12.0f;
    EXPECT_NEAR(maxX - minX, 2.0f * pixelsPerUnit, 0.01f);
    EXPECT_NEAR(maxY - minY, 1.0f * pixelsPerUnit, 0.01f);
    // Projects the centre by a separate route, so a billboard of the right size in the wrong place
    // is still caught.
    const Vector3 projected = WorldToScreenTopLeft(camera.ViewProjection(), centre, kViewport);
    EXPECT_NEAR((minX + maxX) / 2, projected.x, 0.01f);
    EXPECT_NEAR((minY + maxY) / 2, projected.y, 0.01f);
    for (const SDL_Vertex& vertex : v) {
        // Axis aligned: every corner is on the rectangle's outline.
        EXPECT_TRUE(std::abs(vertex.position.x - minX) < 0.01f || std::abs(vertex.position.x - maxX) < 0.01f);
        EXPECT_TRUE(std::abs(vertex.position.y - minY) < 0.01f || std::abs(vertex.position.y - maxY) < 0.01f);
    }
}

TEST(WorldPass, CutsFarReachingTrianglesToABandAroundTheViewport) {
    WorldPass pass = TiltedPass();
    // At 80 pixels to a unit, a plane scaled by 5000 reaches far past the band, so its corners
    // cannot be passed on as they are.
    pass.SubmitMesh(Mesh::Primitive(PrimitiveType::Plane), glm::scale(Matrix4(1.0f), Vector3(5000, 1, 5000)),
                    Color::White());
    pass.Build();
    // Without this, a pass that dropped the plane altogether would succeed, as the loop below
    // would have nothing to check.
    ASSERT_GT(pass.DrawnTriangles(), 0);
    for (const SDL_Vertex& v : pass.Vertices()) {
        // The band is 6144 pixels wide on each side, with half a pixel allowed for rounding: x may
        // run from -6144.5 to 540 + 6144.5 = 6684.5.
        EXPECT_GE(v.position.x, -6144.5f);
        EXPECT_LE(v.position.x, kViewport.x + 6144.5f);
        EXPECT_GE(v.position.y, -6144.5f);
        EXPECT_LE(v.position.y, kViewport.y + 6144.5f);
    }
}

}  // namespace
}  // namespace engine::test
