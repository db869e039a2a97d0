/*
 * Renders a small 3D scene with interface panels and text offscreen, saves it as a PNG, then loads
 * that file and inspects its pixels. DrawDemo issues the world meshes first, flushes them, and
 * then draws panels and labels in pixel coordinates. The test checks render statistics, the
 * variety of colours, and whether text-coloured pixels appear in the label boxes and stay out of
 * nearby ones. Moving a panel or label therefore means moving the matching boxes in the test.
 */
#include <gtest/gtest.h>

#include <set>

#include <SDL2/SDL_image.h>

#include "engine/render/Mesh.h"
#include "engine/render/Projection.h"
#include "engine/render/SdlColor.h"
#include "RenderTestScene.h"

namespace engine::test {
namespace {

// The panel rectangles in DrawDemo and the boxes counted in the test are written for this size.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

const Color kSand = Color::FromBytes(226, 190, 138);
const Color kClay = Color::FromBytes(196, 120, 78);
const Color kRoof = Color::FromBytes(150, 72, 52);
const Color kMetal = Color::FromBytes(120, 140, 160);
const Color kSpice = Color::FromBytes(236, 134, 38);
const Color kSky = Color::FromBytes(246, 222, 178);

// Call order matters: camera and light are set before the meshes are submitted, and the interface
// follows FlushWorld so that it lies over the scene.
void DrawDemo(Renderer& r, const TiltedCamera& camera) {
    r.BeginFrame(kSky);
    r.SetCamera(camera.view, camera.projection);
    r.SetLight({-0.4f, -1.0f, 0.6f}, 0.45f);
    r.SubmitMesh(Mesh::Primitive(PrimitiveType::Plane), Place({0, 0, 0}, {40, 1, 40}), kSand);
    // A house: walls and a roof.
    r.SubmitMesh(Mesh::Primitive(PrimitiveType::Box), Place({-2, 1, 1}, {3, 2, 3}), kClay);
    // Primitives are one unit tall around their centre, so this cone spans y 2 to 3.5 and rests on
    // the walls, which end at y = 2. At 4 wide it overhangs the 3 wide walls by half a unit on
    // each side.
    r.SubmitMesh(Mesh::Primitive(PrimitiveType::Cone), Place({-2, 2.75f, 1}, {4, 1.5f, 4}), kRoof);
    // A metal tank.
    r.SubmitMesh(Mesh::Primitive(PrimitiveType::Cylinder), Place({3, 1.25f, 0}, {2, 2.5f, 2}), kMetal);
    // Centred on the cylinder's top at y = 2.5, so the upper half shows as a domed lid and the
    // rest is hidden inside.
    r.SubmitMesh(Mesh::Primitive(PrimitiveType::Sphere), Place({3, 2.5f, 0}, {2, 1.2f, 2}), kMetal);
    // A spice heap and a worker.
    r.SubmitMesh(Mesh::Primitive(PrimitiveType::Sphere), Place({0.5f, 0.2f, -3}, {2.5f, 1.2f, 2.5f}), kSpice);
    r.SubmitMesh(Mesh::Primitive(PrimitiveType::Box), Place({1.5f, 0.5f, -1}, {0.5f, 1, 0.5f}, 30), Color::FromBytes(70, 90, 160));
    r.SubmitMesh(Mesh::Primitive(PrimitiveType::Sphere), Place({1.5f, 1.25f, -1}, {0.45f, 0.45f, 0.45f}), Color::FromBytes(240, 200, 160));
    r.SubmitBillboard({0.5f, 1.6f, -3}, {1.2f, 1.2f}, Color::FromBytes(255, 220, 120, 200), &r.Textures().RadialGradient());
    r.FlushWorld();

    TextStyle title;
    title.font = "fonts/DejaVuSans-Bold.ttf";
    title.size = 34;
    title.color = Color::White();
    title.shadowColor = Color(0, 0, 0, 0.35f);
    title.shadowOffset = {0, 2};
    r.DrawRoundedPanel({20, 24, 500, 84}, 26, Color::FromBytes(92, 58, 40), Color::FromBytes(255, 214, 150), 4, 14);
    r.DrawImage(r.Textures().Circle(), {40, 42, 48, 48}, kSpice);
    // The text box starts at x = 100, clear of the icon that ends at 88. The pixel counts in the
    // test depend on that gap.
    r.DrawText(title, "Spice 1,250", {100, 24, 400, 84}, Alignment::MiddleLeft);

    r.DrawRoundedPanel({70, 780, 400, 120}, 34, Color::FromBytes(250, 244, 230), Color::FromBytes(214, 160, 90), 5, 24);
    r.DrawRoundedPanel({100, 848, 340, 26}, 13, Color::FromBytes(220, 205, 180), Color::Clear(), 0, 0);
    // The filled part of the bar: 60 percent of 340 is 204 pixels. It must follow the full-width
    // track, which would otherwise cover it.
    r.DrawRoundedPanel({100, 848, 340 * 0.6f, 26}, 13, Color::FromBytes(110, 180, 90), Color::Clear(), 0, 0);
    TextStyle body;
    body.size = 28;
    body.color = Color::FromBytes(90, 60, 40);
    r.DrawText(body, "Tent  Lv.2", {90, 790, 360, 50}, Alignment::MiddleCenter);
}

// How many pixels of `surface` inside `box` are within `tolerance` of `color`.
int CountNear(SDL_Surface* surface, const SDL_Rect& box, SDL_Color color, int tolerance) {
    // The right and bottom edges of the box are exclusive, and the box is not clipped to the
    // surface here, so callers pass one that fits inside.
    int count = 0;
    for (int y = box.y; y < box.y + box.h; ++y) {
        for (int x = box.x; x < box.x + box.w; ++x) {
            count += ColorDistance(PixelAt(surface, x, y), color) <= tolerance ? 1 : 0;
        }
    }
    return count;
}

// The demo frame: a small base on sand with a top bar and a building panel. Written to
// build/test-output/render/demo.png to look at.
TEST(DemoScene, RendersShadedPrimitivesAndReadableLabelsToAPng) {
    std::string error;
    auto renderer = Renderer::CreateOffscreen(kWidth, kHeight, &error);
    ASSERT_NE(renderer, nullptr) << error;
    // The title names its font by a relative path, so the root is set before anything is drawn.
    renderer->SetContentRoot(ContentDir());
    const TiltedCamera camera({0, 0, 0}, 35.0f, 45.0f, 7.0f, static_cast<float>(kWidth) / kHeight);
    DrawDemo(*renderer, camera);
    const auto path = OutputDir() / "demo.png";
    ASSERT_TRUE(renderer->SavePNG(path));
    renderer->EndFrame();
    EXPECT_GT(renderer->Stats().triangles, 100);
    // One for each DrawText call in DrawDemo.
    EXPECT_EQ(renderer->Stats().textRenders, 2);

    // Reading the file back tests what was written to disk, not just the renderer's memory.
    SurfacePtr image(IMG_Load(path.c_str()));
    ASSERT_NE(image, nullptr) << IMG_GetError();
    ASSERT_EQ(image->w, kWidth);
    ASSERT_EQ(image->h, kHeight);

    // Not uniform: shading alone gives the primitives many tones.
    std::set<Uint32> colors;
    // Sampling every third pixel gives 180 * 320 = 57,600 samples. DrawDemo names fewer than 25
    // colours, so passing 50 takes shaded or blended tones.
    for (int y = 0; y < kHeight; y += 3) {
        for (int x = 0; x < kWidth; x += 3) {
            const SDL_Color c = PixelAt(image.get(), x, y);
            colors.insert((Uint32{c.r} << 16) | (Uint32{c.g} << 8) | c.b);
        }
    }
    EXPECT_GT(colors.size(), 50u);

    // The white title is on the dark top bar, right of the icon, and nowhere else up there.
    const SDL_Color white{255, 255, 255, 255};
    EXPECT_GT(CountNear(image.get(), {100, 24, 400, 84}, white, 30), 300);
    // Covers x 30 to 89 and y 30 to 99, which holds the icon and stops short of the title's box.
    EXPECT_EQ(CountNear(image.get(), {30, 30, 60, 70}, white, 30), 0);
    // The dark body text sits in the lower panel's upper half.
    const SDL_Color body = ToSdlColor(Color::FromBytes(90, 60, 40));
    EXPECT_GT(CountNear(image.get(), {90, 790, 360, 50}, body, 20), 100);
    // Rows 880 to 894 lie below the bar, which ends at 874, and still inside the panel, which ends
    // at 900.
    EXPECT_EQ(CountNear(image.get(), {90, 880, 360, 15}, body, 20), 0);
}

}  // namespace
}  // namespace engine::test
