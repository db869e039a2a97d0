/*
 * Draws small scenes and checks the pixels that come back, the frame statistics and the failures
 * to start. In the usual course BeginFrame clears, meshes and billboards are submitted under a
 * camera and drawn by FlushWorld, screen drawing goes on top, ReadPixels copies the picture, and
 * EndFrame completes the frame and its Stats. The later suites draw one picture in two ways, such
 * as with shortcuts on and off, and require equal or nearly equal pixels.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>
#include <glm/gtc/matrix_transform.hpp>

#include <functional>

#include "RenderTestScene.h"
#include "engine/render/Mesh.h"
#include "engine/render/Projection.h"
#include "engine/render/SdlColor.h"

namespace engine::test {
namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
const Color kBackground = Color::FromBytes(20, 30, 40);
// The same colour as kBackground in bytes; the two must be changed together.
const SDL_Color kBackgroundBytes{20, 30, 40, 255};

// Gives each test a renderer of its own with a frame already begun. The picture is read back once
// and kept, so tests that probe thousands of pixels do not copy it thousands of times.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        _renderer = Renderer::CreateOffscreen(kWidth, kHeight, &error);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use
        // _renderer without checking it.
        ASSERT_NE(_renderer, nullptr) << error;
        _renderer->SetContentRoot(ContentDir());
        _renderer->BeginFrame(kBackground);
    }

    // The first call fixes the picture. Anything drawn later stays unseen until Reread drops the
    // copy.
    SDL_Color At(int x, int y) {
        if (_pixels == nullptr) {
            _pixels.reset(_renderer->ReadPixels());
        }
        return PixelAt(_pixels.get(), x, y);
    }
    // Reads the frame again after more drawing.
    void Reread() { _pixels.reset(); }

    std::unique_ptr<Renderer> _renderer;
    // Null means that the next At reads the frame.
    SurfacePtr _pixels;
};

// A texture of one opaque white colour.
std::unique_ptr<Texture> SolidTexture(SDL_Renderer* renderer, int w, int h) {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    // All bits set is opaque white in ARGB8888, so an image drawn from it shows exactly its tint
    // colour.
    SDL_FillRect(surface.get(), nullptr, 0xFFFFFFFFu);
    return Texture::FromSurface(renderer, surface.get(), nullptr);
}

// Uses a left-handed and a right-handed camera, and finds the box with the same projection
// function that game code can use, so renderer and function have to agree on where a point lands.
TEST_F(RendererTest, ABoxShowsInItsColourWhereItProjects) {
    const TiltedCamera tilted({0, 0, 0}, 35.0f, 45.0f, 6.0f, static_cast<float>(kWidth) / kHeight);
    const Matrix4 frontView = glm::lookAtRH(Vector3(0, 0, 10), Vector3(0), Axis::Up);
    // 5.33 is 3 * 960 / 540 rounded, which keeps pixels nearly square: 540 / 6 = 90 of them to a
    // world unit.
    const Matrix4 frontProjection = glm::orthoRH(-3.0f, 3.0f, -5.33f, 5.33f, 0.1f, 50.0f);
    struct Case {
        const char* name;
        Matrix4 view;
        Matrix4 projection;
        Vector3 position;
    };
    const Case cases[] = {{"tilted", tilted.view, tilted.projection, {1, 0.5f, -2}},
                          {"front", frontView, frontProjection, {-1, 2, 0}}};
    const Color boxColor = Color::FromBytes(200, 90, 40);
    for (const Case& c : cases) {
        _renderer->BeginFrame(kBackground);
        _renderer->SetCamera(c.view, c.projection);
        _renderer->SetLight({0, -1, 0}, 1.0f);  // all ambient: every face in the exact colour
        _renderer->SubmitMesh(Mesh::Primitive(PrimitiveType::Box), glm::translate(Matrix4(1.0f), c.position),
                              boxColor);
        _renderer->FlushWorld();
        Reread();
        const Vector3 at = WorldToScreenTopLeft(c.projection * c.view, c.position, {kWidth, kHeight});
        // The box's centre is inside it, but the face in front of the centre lands on the same
        // pixel. The exact match works only because full ambient light leaves the colour unshaded.
        EXPECT_EQ(ColorDistance(At(static_cast<int>(at.x), static_cast<int>(at.y)), ToSdlColor(boxColor)), 0)
            << c.name;
        // Well above it (the box is under 100 pixels across) there is only background.
        EXPECT_EQ(ColorDistance(At(static_cast<int>(at.x), static_cast<int>(at.y) - 150), kBackgroundBytes), 0)
            << c.name;
    }
}

// Both submission orders must give the same picture. With one order alone, simply painting later
// boxes over earlier ones could pass.
TEST_F(RendererTest, TheNearerBoxCoversTheFartherOne) {
    const TiltedCamera camera({0, 0, 0}, 35.0f, 45.0f, 6.0f, static_cast<float>(kWidth) / kHeight);
    const Quaternion rotation = EulerDegrees({35.0f, 45.0f, 0.0f});
    const Vector3 forward = rotation * Axis::Forward;
    const Vector3 up = rotation * Axis::Up;
    // Behind the near box and a little higher on screen, so its top peeks out above it.
    const Vector3 nearPosition{0, 0.5f, 0};
    // Moving along forward changes depth alone. The 0.7 along the camera's up is what shifts the
    // box on screen, by 0.7 * 80 = 56 pixels.
    const Vector3 farPosition = nearPosition + forward * 2.5f + up * 0.7f;
    const Color nearColor = Color::FromBytes(220, 40, 40);
    const Color farColor = Color::FromBytes(40, 40, 220);
    const Vector3 at = WorldToScreenTopLeft(camera.ViewProjection(), nearPosition, {kWidth, kHeight});
    for (const bool nearFirst : {true, false}) {
        _renderer->BeginFrame(kBackground);
        _renderer->SetCamera(camera.view, camera.projection);
        _renderer->SetLight({0, -1, 0}, 1.0f);
        const Matrix4 nearModel = glm::translate(Matrix4(1.0f), nearPosition);
        const Matrix4 farModel = glm::translate(Matrix4(1.0f), farPosition);
        _renderer->SubmitMesh(Mesh::Primitive(PrimitiveType::Box), nearFirst ? nearModel : farModel,
                              nearFirst ? nearColor : farColor);
        _renderer->SubmitMesh(Mesh::Primitive(PrimitiveType::Box), nearFirst ? farModel : nearModel,
                              nearFirst ? farColor : nearColor);
        _renderer->FlushWorld();
        Reread();
        EXPECT_EQ(ColorDistance(At(static_cast<int>(at.x), static_cast<int>(at.y)), ToSdlColor(nearColor)), 0)
            << (nearFirst ? "near submitted first" : "far submitted first");
        // The far box still shows above the near one's silhouette.
        const Vector3 top = WorldToScreenTopLeft(camera.ViewProjection(), farPosition + up * 0.6f, {kWidth, kHeight});
        EXPECT_EQ(ColorDistance(At(static_cast<int>(top.x), static_cast<int>(top.y)), ToSdlColor(farColor)), 0);
    }
}

TEST_F(RendererTest, FillAmountKeepsOnlyTheLeftPart) {
    const std::unique_ptr<Texture> white = SolidTexture(_renderer->Native(), 16, 16);
    ASSERT_NE(white, nullptr);
    const SDL_Color green{40, 200, 60, 255};
    for (const float fill : {0.0f, 0.25f, 0.5f, 1.0f}) {
        _renderer->BeginFrame(kBackground);
        _renderer->DrawImage(*white, {100, 100, 200, 50}, Color::FromBytes(40, 200, 60), fill);
        Reread();
        // A fill of 0.25 of 200 pixels puts the edge at 100 + 50 = 150. The probes stay two or
        // three pixels away from it, so rounding at the edge does not matter.
        const int edge = 100 + static_cast<int>(200 * fill);
        // An empty bar has no inside to probe. The check at edge + 3 then shows that column 103 is
        // still background.
        if (fill > 0.0f) {
            EXPECT_EQ(ColorDistance(At(100 + 2, 125), green), 0) << fill;
            EXPECT_EQ(ColorDistance(At(edge - 3, 125), green), 0) << fill;
        }
        EXPECT_EQ(ColorDistance(At(edge + 3, 125), kBackgroundBytes), 0) << fill;
        EXPECT_EQ(ColorDistance(At(99, 125), kBackgroundBytes), 0);
    }
}

TEST_F(RendererTest, PreservedAspectFitsTheImageInsideItsBox) {
    const std::unique_ptr<Texture> white = SolidTexture(_renderer->Native(), 64, 32);
    // A 64x32 image in a 300x300 box becomes 300x150 and fills rows 75 to 225. Rows 80 and 220 are
    // therefore inside it, and rows 70 and 230 outside.
    _renderer->DrawImage(*white, {0, 0, 300, 300}, Color::White(), 1.0f, true);
    // 2:1 in a square: full width, half height, centred vertically.
    EXPECT_EQ(ColorDistance(At(150, 70), kBackgroundBytes), 0);
    EXPECT_EQ(At(150, 80).r, 255);
    EXPECT_EQ(At(2, 220).r, 255);
    EXPECT_EQ(ColorDistance(At(150, 230), kBackgroundBytes), 0);
}

// The words stay the same and only the colour changes, so the second frame must reuse the text
// rendered in the first and tint it: textRenders goes from 1 to 0.
TEST_F(RendererTest, ChangingTheTextColourDoesNotRenderTheTextAgain) {
    TextStyle style;
    style.size = 40;
    const SDL_FRect box{20, 20, 500, 80};
    const SDL_Color red{230, 30, 30, 255};
    const SDL_Color blue{30, 30, 230, 255};
    int reds[2] = {0, 0};
    int blues[2] = {0, 0};
    for (int frame = 0; frame < 2; ++frame) {
        _renderer->BeginFrame(kBackground);
        style.color = frame == 0 ? Color::FromBytes(230, 30, 30) : Color::FromBytes(30, 30, 230);
        _renderer->DrawText(style, "Metal 120", box, Alignment::MiddleCenter);
        Reread();
        for (int y = 20; y < 100; ++y) {
            for (int x = 20; x < 520; ++x) {
                // A distance under 10 takes in just the pixels that the glyphs cover almost fully,
                // not their blended edges.
                reds[frame] += ColorDistance(At(x, y), red) < 10 ? 1 : 0;
                blues[frame] += ColorDistance(At(x, y), blue) < 10 ? 1 : 0;
            }
        }
        _renderer->EndFrame();
        // Read after EndFrame, because Stats tells about the last completed frame.
        EXPECT_EQ(_renderer->Stats().textRenders, frame == 0 ? 1 : 0);
    }
    EXPECT_GT(reds[0], 200);
    EXPECT_EQ(blues[0], 0);
    EXPECT_EQ(reds[1], 0);
    // As many covered pixels as before means that the same shapes came out in the new colour.
    EXPECT_EQ(blues[1], reds[0]);
}

// Finds the bounds of everything that differs from the background and compares them with the lower
// right corner of the box, at x 100 + 300 = 400 and y 100 + 200 = 300.
TEST_F(RendererTest, TextSitsWhereItsAlignmentPutsIt) {
    TextStyle style;
    style.size = 30;
    const Vector2 size = _renderer->TextSize(style, "Tent");
    EXPECT_GT(size.x, 30.0f);
    EXPECT_GE(size.y, 30.0f);
    const SDL_FRect box{100, 100, 300, 200};
    _renderer->DrawText(style, "Tent", box, Alignment::LowerRight);
    // Minima start at the far edges and maxima at 0, so the first drawn pixel sets all four. If
    // nothing is drawn, maxX stays 0 and fails its lower bound.
    int minX = kWidth;
    int minY = kHeight;
    int maxX = 0;
    int maxY = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (ColorDistance(At(x, y), kBackgroundBytes) > 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    EXPECT_LE(maxX, 400);
    // The ink of the last letter may end a little before the measured width, hence the four
    // pixels.
    EXPECT_GE(maxX, 400 - 4);
    EXPECT_GE(minX, 400 - static_cast<int>(size.x));
    EXPECT_LE(maxY, 300);
    EXPECT_GE(minY, 300 - static_cast<int>(size.y));
    // Drawing must not change what the same text measures.
    EXPECT_EQ(_renderer->TextSize(style, "Tent").x, size.x);
}

// Drawing goes on without the file, and a magenta area takes the place of the text or image. Both
// are probed two pixels inside their left edge, the text at its middle row, 50 + 30 = 80.
TEST_F(RendererTest, MissingFontsAndImagesShowMagenta) {
    TextStyle style;
    style.font = "fonts/Missing.ttf";
    style.size = 30;
    _renderer->DrawText(style, "Spice", {50, 50, 300, 60}, Alignment::MiddleLeft);
    _renderer->DrawImage(_renderer->Textures().Load("textures/missing.png"), {50, 300, 64, 64}, Color::White());
    const SDL_Color magenta{255, 0, 255, 255};
    EXPECT_EQ(ColorDistance(At(52, 80), magenta), 0);
    EXPECT_EQ(ColorDistance(At(52, 302), magenta), 0);
    EXPECT_EQ(ColorDistance(At(40, 80), kBackgroundBytes), 0);
    // Without a font the size is still above zero, so a layout built on it does not collapse.
    const Vector2 estimate = _renderer->TextSize(style, "Spice");
    EXPECT_GT(estimate.x, 0.0f);
}

TEST_F(RendererTest, RoundedPanelsHaveRoundCornersABorderAndASoftShadowBelow) {
    const Color fill = Color::FromBytes(250, 240, 220);
    const Color border = Color::FromBytes(180, 110, 50);
    const SDL_FRect small{60, 100, 200, 160};
    const SDL_FRect large{60, 400, 420, 300};
    // Two sizes with the same radius, border and shadow, so their corners can be compared at the
    // end.
    _renderer->DrawRoundedPanel(small, 40, fill, border, 6, 20);
    _renderer->DrawRoundedPanel(large, 40, fill, border, 6, 20);
    for (const SDL_FRect& r : {small, large}) {
        const int x0 = static_cast<int>(r.x);
        const int y0 = static_cast<int>(r.y);
        const int cx = x0 + static_cast<int>(r.w / 2);
        const int cy = y0 + static_cast<int>(r.h / 2);
        EXPECT_EQ(ColorDistance(At(cx, cy), ToSdlColor(fill)), 0);
        // The border is 6 pixels wide, so 3 pixels in is its middle. Half way along a side the
        // point is also clear of the rounded corners.
        EXPECT_EQ(ColorDistance(At(x0 + 3, cy), ToSdlColor(border)), 0);
        EXPECT_EQ(ColorDistance(At(cx, y0 + 3), ToSdlColor(border)), 0);
        // The box's corner lies outside the rounded corner: neither fill nor border there.
        EXPECT_GT(ColorDistance(At(x0 + 2, y0 + 2), ToSdlColor(border)), 60);
        // The shadow falls below: darker under the panel than above it.
        const SDL_Color below = At(cx, y0 + static_cast<int>(r.h) + 6);
        // Six pixels above the panel mirrors the point six pixels below it, so a shadow spread
        // evenly around the panel would not pass.
        const SDL_Color above = At(cx, y0 - 6);
        EXPECT_LT(below.r + below.g + below.b, above.r + above.g + above.b);
        EXPECT_LT(below.r + below.g + below.b, kBackgroundBytes.r + kBackgroundBytes.g + kBackgroundBytes.b);
    }
    // A 9-slice: both sizes have the very same corner.
    for (int dy = 0; dy < 40; ++dy) {
        for (int dx = 0; dx < 40; ++dx) {
            ASSERT_EQ(ColorDistance(At(60 + dx, 100 + dy), At(60 + dx, 400 + dy)), 0) << dx << "," << dy;
        }
    }
}

TEST_F(RendererTest, ClipsNestAndPopBack) {
    const Color red = Color::FromBytes(255, 0, 0);
    _renderer->PushClip({50, 50, 100, 100});
    _renderer->PushClip({100, 100, 200, 200});  // intersects to 100..150
    _renderer->DrawRect({0, 0, kWidth, kHeight}, red);
    _renderer->PopClip();
    // The outer clip is still in force and ends at row 150, so nothing may appear at row 300.
    _renderer->DrawRect({0, 300, kWidth, 10}, red);  // outside the remaining clip
    _renderer->PopClip();
    _renderer->PopClip();  // unbalanced: ignored
    // Shows that the extra PopClip left drawing unclipped and did no harm to the clip state.
    _renderer->DrawRect({0, 500, 10, 10}, red);
    const SDL_Color r{255, 0, 0, 255};
    EXPECT_EQ(ColorDistance(At(120, 120), r), 0);
    EXPECT_EQ(ColorDistance(At(70, 70), kBackgroundBytes), 0);
    EXPECT_EQ(ColorDistance(At(160, 120), kBackgroundBytes), 0);
    EXPECT_EQ(ColorDistance(At(5, 305), kBackgroundBytes), 0);
    EXPECT_EQ(ColorDistance(At(5, 505), r), 0);

    // Clips that do not meet leave nothing to draw in.
    _renderer->PushClip({0, 600, 10, 10});
    // Columns 0 to 10 and 200 to 210 share nothing. The empty result must still act as a clip:
    // taken for no clip at all, it would let the rectangle below cover the full width.
    _renderer->PushClip({200, 600, 10, 10});
    _renderer->DrawRect({0, 600, kWidth, 100}, red);
    _renderer->PopClip();
    _renderer->PopClip();
    // The checks above have already fixed the picture, so without this the new drawing would go
    // unseen and these checks would pass for nothing.
    Reread();
    EXPECT_EQ(ColorDistance(At(5, 605), kBackgroundBytes), 0);
    EXPECT_EQ(ColorDistance(At(205, 605), kBackgroundBytes), 0);
    EXPECT_EQ(ColorDistance(At(300, 650), kBackgroundBytes), 0);
}

TEST_F(RendererTest, TexturedBillboardsBlendIntoTheWorld) {
    const TiltedCamera camera({0, 0, 0}, 35.0f, 45.0f, 6.0f, static_cast<float>(kWidth) / kHeight);
    _renderer->SetCamera(camera.view, camera.projection);
    const Vector3 centre{0, 1, 0};
    _renderer->SubmitBillboard(centre, {2, 2}, Color::FromBytes(255, 200, 0), &_renderer->Textures().Circle());
    _renderer->FlushWorld();
    const Vector3 at = WorldToScreenTopLeft(camera.ViewProjection(), centre, {kWidth, kHeight});
    // 960 pixels over 12 world units is 80 pixels, half the width of the two-unit billboard.
    const float halfPixels = static_cast<float>(kHeight) / 12.0f;  // one world unit
    EXPECT_EQ(ColorDistance(At(static_cast<int>(at.x), static_cast<int>(at.y)), {255, 200, 0, 255}), 0);
    // The disc's transparent corner leaves the background.
    EXPECT_EQ(ColorDistance(At(static_cast<int>(at.x - halfPixels * 0.95f), static_cast<int>(at.y - halfPixels * 0.95f)),
                            kBackgroundBytes),
              0);
}

TEST_F(RendererTest, StatisticsDescribeTheLastCompletedFrame) {
    const TiltedCamera camera({0, 0, 0}, 35.0f, 45.0f, 6.0f, static_cast<float>(kWidth) / kHeight);
    _renderer->SetCamera(camera.view, camera.projection);
    for (int i = 0; i < 3; ++i) {
        _renderer->SubmitMesh(Mesh::Primitive(PrimitiveType::Box),
                              glm::translate(Matrix4(1.0f), Vector3(static_cast<float>(i) * 2 - 2, 0, 0)),
                              Color::White());
    }
    _renderer->FlushWorld();
    _renderer->DrawRect({0, 0, 10, 10}, Color::White());
    _renderer->EndFrame();
    EXPECT_EQ(_renderer->Stats().submittedTriangles, 36);
    // A box has 12 triangles, so three submit 36. The camera looks down and across at them and
    // sees three faces of each, two triangles a face: 3 * 3 * 2 = 18. The triangles facing away
    // are not counted here.
    EXPECT_EQ(_renderer->Stats().triangles, 18);
    // Three boxes and one rectangle in two calls: the boxes go out together.
    EXPECT_EQ(_renderer->Stats().drawCalls, 2);

    // Submitted but never flushed: dropped by the next frame.
    _renderer->SubmitMesh(Mesh::Primitive(PrimitiveType::Box), Matrix4(1.0f), Color::White());
    _renderer->BeginFrame(kBackground);
    // The box was submitted before BeginFrame, so this flush must find an empty list.
    _renderer->FlushWorld();
    _renderer->EndFrame();
    EXPECT_EQ(_renderer->Stats().triangles, 0);
    EXPECT_EQ(_renderer->Stats().drawCalls, 0);
}

// A failed creation gives null and a reason, for a zero width, an oversized height and a missing
// window alike. The message for a bad size has to name that size.
TEST(RendererCreation, ReportsWhyItCannotStart) {
    std::string error;
    EXPECT_EQ(Renderer::CreateOffscreen(0, 100, &error), nullptr);
    EXPECT_NE(error.find("0x100"), std::string::npos) << error;
    // Emptied between the cases, so an old message cannot pass for a new one.
    error.clear();
    EXPECT_EQ(Renderer::CreateOffscreen(100, 100000, &error), nullptr);
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_EQ(Renderer::CreateForWindow(nullptr, true, &error), nullptr);
    EXPECT_FALSE(error.empty());
    // The caller may leave out the error text; a failure must then still come back as plain null.
    EXPECT_EQ(Renderer::CreateOffscreen(-1, -1, nullptr), nullptr);
}

TEST(RendererCreation, DrawsIntoAWindowAndReadsItBack) {
    // Headless whatever the environment says, unless it names a driver itself.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 320, 480, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        // The inner block makes the renderer and the picture go before the window they belong to
        // is destroyed below.
        std::string error;
        auto renderer = Renderer::CreateForWindow(window, true, &error);
        ASSERT_NE(renderer, nullptr) << error;
        EXPECT_EQ(renderer->Width(), 320);
        EXPECT_EQ(renderer->Height(), 480);
        renderer->BeginFrame(Color::FromBytes(10, 200, 10));
        renderer->DrawRect({0, 0, 10, 10}, Color::FromBytes(200, 10, 10));
        SurfacePtr pixels(renderer->ReadPixels());
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(ColorDistance(PixelAt(pixels.get(), 5, 5), {200, 10, 10, 255}), 0);
        EXPECT_EQ(ColorDistance(PixelAt(pixels.get(), 100, 100), {10, 200, 10, 255}), 0);
        EXPECT_TRUE(renderer->SavePNG(OutputDir() / "window.png"));
        // Saving does not create missing folders. It reports false.
        EXPECT_FALSE(renderer->SavePNG(OutputDir() / "no-such-dir" / "window.png"));
        renderer->EndFrame();
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// Draws a frame that uses every shortcut: a ground and buildings large enough to be split,
// tinted and shadowed texts, panels with translucent and opaque fills.
void DrawEverything(Renderer& r) {
    // Half height 5 gives 960 / 10 = 96 pixels to a world unit, so the 40-unit ground reaches far
    // past the picture's edges.
    const TiltedCamera camera({0, 0, 0}, 35.0f, 45.0f, 5.0f, static_cast<float>(kWidth) / kHeight);
    r.BeginFrame(kBackground);
    r.SetCamera(camera.view, camera.projection);
    // With ambient light at 0.4 the direction matters, so faces of one mesh get different shades
    // and a mixed-up face colour shows.
    r.SetLight({-0.4f, -1.0f, 0.6f}, 0.4f);
    r.SubmitMesh(Mesh::Primitive(PrimitiveType::Plane), glm::scale(Matrix4(1.0f), Vector3(40, 1, 40)),
                 Color::FromBytes(226, 190, 138));
    r.SubmitMesh(Mesh::Primitive(PrimitiveType::Box),
                 glm::scale(glm::translate(Matrix4(1.0f), Vector3(-1, 1, 0)), Vector3(3, 2, 2)),
                 Color::FromBytes(196, 120, 78));
    r.SubmitMesh(Mesh::Primitive(PrimitiveType::Sphere), glm::translate(Matrix4(1.0f), Vector3(2, 0.5f, -1)),
                 Color::FromBytes(120, 140, 160));
    // Particles: soft spots of several tints and alphas, overlapping the buildings and each other.
    const Texture* soft = &r.Textures().RadialGradient();
    for (int i = 0; i < 24; ++i) {
        // At the last step, t = 23, the alpha is 0.2 + 0.033 * 23 = 0.96 and the size 0.3 + 0.05 *
        // 23 = 1.45, so the spots run from small and faint to large and nearly opaque.
        const float t = static_cast<float>(i);
        r.SubmitBillboard({-3.0f + 0.27f * t, 0.4f + 0.11f * t, 1.0f - 0.09f * t}, Vector2(0.3f + 0.05f * t),
                          Color(1.0f, 0.9f - 0.03f * t, 0.5f + 0.02f * t, 0.2f + 0.033f * t), soft);
    }
    // The world must be drawn before the panels and texts, which lie over it.
    r.FlushWorld();
    TextStyle style;
    style.size = 36;
    style.color = Color::FromBytes(255, 210, 120);
    style.shadowColor = Color(0, 0, 0, 0.5f);
    r.DrawRoundedPanel({30, 30, 480, 110}, 30, Color::FromBytes(90, 60, 40), Color::FromBytes(255, 214, 150), 5, 16);
    r.DrawText(style, "Spice 12,500", {30, 30, 480, 110}, Alignment::MiddleCenter);
    // A translucent fill with no border: the world and the panel's own shadow can show through, so
    // blending is compared and not just covering.
    r.DrawRoundedPanel({60, 700, 420, 200}, 40, Color(1, 1, 1, 0.6f), Color::Clear(), 0, 24);
    style.color = Color::FromBytes(60, 40, 30);
    // The first text has a shadow and this one has none, so the frame holds both kinds.
    style.shadowColor = Color::Clear();
    r.DrawText(style, "Upgrade", {60, 700, 420, 200}, Alignment::MiddleCenter);
}

// One renderer draws the same frame twice, first with its shortcuts and then without. The
// directPanels count proves that the two frames really took different paths; equal pictures alone
// would not.
TEST(RendererShortcuts, DrawTheSamePictureAsThePlainPaths) {
    std::string error;
    auto renderer = Renderer::CreateOffscreen(kWidth, kHeight, &error);
    ASSERT_NE(renderer, nullptr) << error;
    renderer->SetContentRoot(ContentDir());
    // Shortcuts have to be on from the start. Otherwise both frames would take the plain path and
    // agree trivially.
    ASSERT_TRUE(renderer->SoftwareShortcuts());
    DrawEverything(*renderer);
    SurfacePtr withShortcuts(renderer->ReadPixels());
    renderer->EndFrame();
    // The panels went the direct way, so the comparison below compares two paths.
    EXPECT_GT(renderer->Stats().directPanels, 0);

    // Switched between frames, after EndFrame, so no frame is drawn partly one way and partly the
    // other.
    renderer->SetSoftwareShortcuts(false);
    DrawEverything(*renderer);
    SurfacePtr plain(renderer->ReadPixels());
    renderer->EndFrame();
    ASSERT_TRUE(withShortcuts && plain);
    EXPECT_EQ(renderer->Stats().directPanels, 0);

    int worst = 0;
    int differing = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const SDL_Color a = PixelAt(withShortcuts.get(), x, y);
            const SDL_Color b = PixelAt(plain.get(), x, y);
            // The largest difference in one channel, not the sum that ColorDistance gives, because
            // the limit below is meant for a single channel.
            const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            worst = std::max(worst, d);
            differing += d > 0 ? 1 : 0;
        }
    }
    // Pre-tinted alpha and SDL's modulated alpha round differently along antialiased edges and
    // under translucent fills; anything wrong in a piece or a colour differs by far more.
    EXPECT_LE(worst, 4) << differing << " pixels differ";
    // Both pictures are written only when the limit is passed, for looking at the difference.
    if (worst > 4) {
        IMG_SavePNG(withShortcuts.get(), (OutputDir() / "shortcuts-on.png").c_str());
        IMG_SavePNG(plain.get(), (OutputDir() / "shortcuts-off.png").c_str());
    }
}

TEST(RendererShortcuts, ASoftwareWindowDrawsWhatAnOffscreenSurfaceDrawsAlsoAfterAResize) {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Starts at half the size of the offscreen picture and grows to the full size later, so the
    // two can be compared pixel for pixel.
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, kWidth / 2, kHeight / 2, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        std::string error;
        auto offscreen = Renderer::CreateOffscreen(kWidth, kHeight, &error);
        ASSERT_NE(offscreen, nullptr) << error;
        offscreen->SetContentRoot(ContentDir());
        DrawEverything(*offscreen);
        SurfacePtr expected(offscreen->ReadPixels());
        offscreen->EndFrame();

        auto windowed = Renderer::CreateForWindow(window, false, &error);
        ASSERT_NE(windowed, nullptr) << error;
        // If the window's renderer had no shortcuts, this would compare the offscreen picture with
        // the plain path instead.
        ASSERT_TRUE(windowed->IsSoftware() && windowed->SoftwareShortcuts());
        windowed->SetContentRoot(ContentDir());
        // A frame at the first size, then the window grows: the next frame draws into the
        // window's new surface.
        DrawEverything(*windowed);
        windowed->EndFrame();
        SDL_SetWindowSize(window, kWidth, kHeight);
        // Lets SDL take in its resize events before the renderer is asked for its new width.
        SDL_PumpEvents();
        ASSERT_EQ(windowed->Width(), kWidth);
        DrawEverything(*windowed);
        SurfacePtr actual(windowed->ReadPixels());
        windowed->EndFrame();
        EXPECT_GT(windowed->Stats().directPanels, 0);
        ASSERT_TRUE(expected && actual);
        // No tolerance here, unlike in the comparison of the two paths: both pictures should come
        // from the same software drawing.
        EXPECT_EQ(DifferingPixels(expected.get(), actual.get()), 0);
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// How a frame around the world pass is drawn, for comparing the span filler with SDL.
struct WorldFrame {
    const char* name;
    bool clipped;       // the world drawn under a clip
    bool rectFirst;     // a screen-pass rectangle drawn before the world
    bool translucent;   // a translucent box and a textured billboard among the opaque meshes
    bool world;         // false: a frame with no world at all, after one with it
};

// Draws one frame by the choices in `f`. The same description is drawn twice, with and without
// shortcuts, so nothing in here may depend on anything but its arguments.
void DrawWorldFrame(Renderer& r, const WorldFrame& f) {
    const TiltedCamera camera({0, 0, 0}, 35.0f, 45.0f, 5.0f, static_cast<float>(kWidth) / kHeight);
    r.BeginFrame(kBackground);
    if (f.rectFirst) {
        r.DrawRect({10, 10, 200, 120}, Color::FromBytes(30, 160, 90));
    }
    if (f.clipped) {
        // The bounds fall between pixels, so both ways of drawing have to round them to the same
        // rows and columns.
        r.PushClip({60.5f, 200.25f, 300.0f, 410.0f});
    }
    if (f.world) {
        r.SetCamera(camera.view, camera.projection);
        // The same slanted light in each frame, so the flat faces and the round meshes show many
        // shades to compare.
        r.SetLight({-0.4f, -1.0f, 0.6f}, 0.4f);
        const auto mesh = [&](PrimitiveType type, const Matrix4& model, const Color& color) {
            r.SubmitMesh(Mesh::Primitive(type), model, color);
        };
        mesh(PrimitiveType::Plane, Place({0, 0, 0}, {40, 1, 40}), Color::FromBytes(226, 190, 138));
        mesh(PrimitiveType::Box, Place({-1, 1, 0}, {3, 2, 2}, 20.0f), Color::FromBytes(196, 120, 78));
        mesh(PrimitiveType::Sphere, Place({2, 0.5f, -1}, {1, 1, 1}), Color::FromBytes(120, 140, 160));
        mesh(PrimitiveType::Cone, Place({0.5f, 0.4f, 2}, {1.2f, 0.8f, 1.2f}), Color::FromBytes(150, 72, 52));
        if (f.translucent) {
            mesh(PrimitiveType::Box, Place({1, 0.5f, 1}, {1.5f, 1, 1.5f}), Color(0.2f, 0.3f, 0.9f, 0.5f));
            r.SubmitBillboard({-2, 1.5f, 2}, {1.5f, 1.5f}, Color::FromBytes(255, 200, 0), &r.Textures().Circle());
        }
        r.FlushWorld();
    }
    if (f.clipped) {
        r.PopClip();
    }
}

// The offscreen renderer fills opaque world triangles itself and folds the frame's clear into
// that fill; SDL's own path must give the very same pixels, clear, clip and order included.
TEST(RendererWorldFill, GivesTheSamePixelsAsSdlsOwnTriangles) {
    // The last two frames draw no world, so there is no fill for the clear to be folded into and
    // it has to happen by itself. The clipped frames need the clear outside the clip as well.
    const WorldFrame frames[] = {
        {"plain", false, false, false, true},
        {"clipped", true, false, false, true},
        {"rectangle before the world", false, true, false, true},
        {"translucent and textured in between", false, false, true, true},
        {"all of it", true, true, true, true},
        {"no world after a world frame", false, true, false, false},
        {"clipped, no world", true, false, false, false},
    };
    std::string error;
    auto renderer = Renderer::CreateOffscreen(kWidth, kHeight, &error);
    ASSERT_NE(renderer, nullptr) << error;
    renderer->SetContentRoot(ContentDir());
    for (const WorldFrame& f : frames) {
        // A frame full of other pixels first, which must not show through.
        DrawWorldFrame(*renderer, {"before", false, false, true, true});
        renderer->EndFrame();

        // The path is chosen before BeginFrame in each half, since the clear is part of what is
        // compared.
        renderer->SetSoftwareShortcuts(true);
        DrawWorldFrame(*renderer, f);
        SurfacePtr ours(renderer->ReadPixels());
        renderer->EndFrame();
        renderer->SetSoftwareShortcuts(false);
        DrawWorldFrame(*renderer, f);
        SurfacePtr sdl(renderer->ReadPixels());
        renderer->EndFrame();
        // Back on, so that the next case's leading frame is drawn with shortcuts and leaves the
        // state they keep behind it.
        renderer->SetSoftwareShortcuts(true);
        ASSERT_TRUE(ours && sdl) << f.name;

        int differing = 0;
        SDL_Point first{-1, -1};
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const SDL_Color a = PixelAt(ours.get(), x, y);
                const SDL_Color b = PixelAt(sdl.get(), x, y);
                if (a.r != b.r || a.g != b.g || a.b != b.b) {
                    // Keeps the first mismatch in row order, which the failure message uses to
                    // point at a place. It stays at -1,-1 if there is none.
                    first = differing == 0 ? SDL_Point{x, y} : first;
                    ++differing;
                }
            }
        }
        EXPECT_EQ(differing, 0) << f.name << ": first at " << first.x << "," << first.y;
        // Outside the clip or without a world the clear shows; an unclipped ground covers it.
        if (!f.world || f.clipped) {
            // The upper right corner is outside the clip, which spans about x 60 to 360 and y 200
            // to 610, and outside the rectangle, which ends at x 210.
            EXPECT_EQ(ColorDistance(PixelAt(ours.get(), kWidth - 2, 2), kBackgroundBytes), 0) << f.name;
        } else {
            EXPECT_NE(ColorDistance(PixelAt(ours.get(), kWidth / 2, kHeight - 40), kBackgroundBytes), 0) << f.name;
        }
    }
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// Panels as the HUD and building panels have them: pills too short for their corners (drawn
// from a composite once seen twice), and large opaque and translucent cards (strips drawn in
// bands).
void DrawPanels(Renderer& r) {
    r.BeginFrame(kBackground);
    // Three of these have a radius of half their height, 26 of 52, 5 of 10 and 9.5 of 19, so no
    // straight side is left between their corners. The last one starts and ends between pixels.
    const struct {
        SDL_FRect rect;
        float radius;
        float alpha;
        float shadow;
    } panels[] = {
        {{16, 31, 210, 52}, 26, 0.85f, 4.5f}, {{312, 34, 56, 45}, 7, 1.0f, 5.0f},   {{321, 42, 38, 10}, 5, 1.0f, 5.0f},
        {{12, 452, 516, 488}, 18, 1.0f, 5.0f}, {{236, 624, 25, 19}, 9.5f, 1.0f, 5}, {{340, 747, 170, 70}, 14, 0.55f, 2.75f},
        {{24.5f, 300.25f, 300.5f, 60.75f}, 30, 1.0f, 5.0f},
    };
    for (const auto& p : panels) {
        // Fill and border share one alpha, so a translucent panel is translucent right to its
        // edge.
        r.DrawRoundedPanel(p.rect, p.radius, Color(0.35f, 0.24f, 0.16f, p.alpha), Color(1.0f, 0.84f, 0.59f, p.alpha), 1.5f,
                           p.shadow);
    }
}

// Keeps one renderer for the whole run, because what it stores from one frame to the next is the
// very thing being checked.
TEST(RendererPanels, DrawTheSamePixelsWhenTheirPiecesAreComposedAndReused) {
    std::string error;
    auto renderer = Renderer::CreateOffscreen(kWidth, kHeight, &error);
    ASSERT_NE(renderer, nullptr) << error;
    std::vector<SurfacePtr> frames;
    // A single frame would never reach a composite, as a panel must first be seen twice. Three
    // frames leave room for making one and for drawing from it.
    for (int frame = 0; frame < 3; ++frame) {
        DrawPanels(*renderer);
        frames.emplace_back(renderer->ReadPixels());
        renderer->EndFrame();
        ASSERT_NE(frames.back(), nullptr);
    }
    // Later frames are held against the first and not against each other, so an error that repeats
    // from the second frame on is still found.
    for (std::size_t f = 1; f < frames.size(); ++f) {
        int differing = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const SDL_Color a = PixelAt(frames[0].get(), x, y);
                const SDL_Color b = PixelAt(frames[f].get(), x, y);
                differing += a.r != b.r || a.g != b.g || a.b != b.b ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0) << "frame " << f << " against the first, drawn without composites";
    }
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// The world pass leaves out what it expects the last frame's largest opaque panel to cover; a
// frame drawn that way must look exactly like one drawn by a renderer with no such expectation,
// whatever the screen pass does over those pixels.
class WorldLeftOut : public ::testing::Test {
protected:
    // The panel that the first frame draws and the second is expected to repeat. It measures 460 *
    // 420 = 193,200 pixels, which the limit on worldLeftOut relies on.
    static constexpr SDL_FRect kPanel{40, 420, 460, 420};

    enum class Dust { Above, OverPanel, LoadedOverPanel };

    // Dust above the panel or over it, from a generated texture (drawn by our own blitter) or a
    // loaded one (left to SDL).
    static void DrawWorld(Renderer& r, Dust dust = Dust::Above) {
        const TiltedCamera camera({0, 0, 0}, 35.0f, 45.0f, 5.0f, static_cast<float>(kWidth) / kHeight);
        r.BeginFrame(kBackground);
        r.SetCamera(camera.view, camera.projection);
        r.SetLight({-0.4f, -1.0f, 0.6f}, 0.4f);
        r.SubmitMesh(Mesh::Primitive(PrimitiveType::Plane), glm::scale(Matrix4(1.0f), Vector3(40, 1, 40)),
                     Color::FromBytes(226, 190, 138));
        r.SubmitMesh(Mesh::Primitive(PrimitiveType::Box), Place({0.5f, 0.5f, -1.5f}, {2, 1, 2}),
                     Color::FromBytes(196, 120, 78));
        const Vector3 from = dust == Dust::Above ? Vector3(2.0f, 0.6f, 4.0f) : Vector3(-2.0f, 0.6f, -2.0f);
        const Texture& texture =
            dust == Dust::LoadedOverPanel ? r.Textures().Load("textures/icons/Spice.png") : r.Textures().RadialGradient();
        // Each step is 0.5 units long, as 0.4 and 0.3 are the sides of a right triangle, while a
        // spot is 1.5 units wide. Neighbours overlap, so a spot blended twice or left out changes
        // the picture.
        for (int i = 0; i < 12; ++i) {
            r.SubmitBillboard(from + Vector3(0.4f, 0.0f, 0.3f) * static_cast<float>(i), {1.5f, 1.5f},
                              Color(0.9f, 0.8f, 0.6f, 0.5f), &texture);
        }
        r.FlushWorld();
    }

    // Border, radius and shadow are fixed, so the cases differ only in place and fill. The fill's
    // alpha decides whether the panel can hide the world.
    static void Panel(Renderer& r, const SDL_FRect& at, const Color& fill) {
        r.DrawRoundedPanel(at, 36, fill, Color::FromBytes(120, 80, 40), 4, 14);
    }

    // A new renderer has no last frame and so expects no panel. On failure the result is null,
    // which the caller has to check.
    std::unique_ptr<Renderer> Make() {
        std::string error;
        auto renderer = Renderer::CreateOffscreen(kWidth, kHeight, &error);
        EXPECT_NE(renderer, nullptr) << error;
        if (renderer != nullptr) renderer->SetContentRoot(ContentDir());
        return renderer;
    }
};

// Two renderers draw the same frame, but one has drawn a frame with the panel just before and
// leaves world pixels out on the strength of it. Whatever the screen pass then does, the pictures
// must match exactly, and the statistics must show how the match came about.
TEST_F(WorldLeftOut, DrawsThePictureOfARendererThatExpectsNothing) {
    const Color cream = Color::FromBytes(250, 236, 210);
    TextStyle label;
    label.size = 40;
    label.color = Color::FromBytes(60, 40, 30);
    const auto text = [&](Renderer& r) { r.DrawText(label, "Harvester", {60, 500, 400, 80}, Alignment::MiddleCenter); };
    struct Case {
        const char* name;
        std::function<void(Renderer&)> screen;
        // True where the frame has no opaque panel over the left-out place, so all of it must be
        // drawn after all. False where an opaque panel covers at least part of it.
        bool allDrawnLate;
        Dust dust = Dust::Above;
    };
    const Case cases[] = {
        {"the same panel again", [&](Renderer& r) { Panel(r, kPanel, cream); }, false},
        {"the panel moved", [&](Renderer& r) { Panel(r, {kPanel.x + 30, kPanel.y + 90, kPanel.w, kPanel.h}, cream); },
         false},
        {"the panel gone", [](Renderer&) {}, true},
        {"a text where the panel was", [&](Renderer& r) { text(r); }, true},
        {"a rectangle and an image there first, then the panel",
         [&](Renderer& r) {
             // Both shapes lie within kPanel and come before the panel, so they touch pixels that
             // the world may have left out before anything opaque covers them.
             r.DrawRect({100, 600, 200, 100}, Color(0.2f, 0.4f, 0.8f, 0.5f));
             r.DrawImage(r.Textures().Circle(), {300, 450, 120, 120}, Color::White());
             Panel(r, kPanel, cream);
             text(r);
         },
         false},
        {"a translucent panel there", [&](Renderer& r) { Panel(r, kPanel, Color(1, 1, 1, 0.6f)); }, true},
        {"the panel under a clip",
         [&](Renderer& r) {
             // The clip ends at row 600 while the panel reaches down to 840, so only its upper
             // part is covered and the world is needed in the rest.
             r.PushClip({0, 0, kWidth, 600});
             Panel(r, kPanel, cream);
             r.PopClip();
         },
         false},
        // Our own particles (triangles, and rectangles as stretched copies) do not change with
        // the clip; SDL's stretches do, so they are not drawn again into part of the surface:
        // the world leaves nothing out under them.
        {"dust over the panel", [&](Renderer& r) { Panel(r, kPanel, cream); }, false, Dust::OverPanel},
        {"dust over the panel gone", [](Renderer&) {}, true, Dust::OverPanel},
        {"SDL's dust over the panel", [&](Renderer& r) { Panel(r, kPanel, cream); }, false, Dust::LoadedOverPanel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New renderers for each case, so that what one case drew last is not what the next one
        // expects.
        auto expecting = Make();
        auto fresh = Make();
        ASSERT_TRUE(expecting && fresh);
        // A first frame with the panel, for the next one to expect it.
        DrawWorld(*expecting);
        // An opaque panel in the frame before is what makes the next world pass leave pixels out.
        // EndFrame must complete this frame first.
        Panel(*expecting, kPanel, cream);
        expecting->EndFrame();

        DrawWorld(*expecting, c.dust);
        c.screen(*expecting);
        SurfacePtr actual(expecting->ReadPixels());
        expecting->EndFrame();
        DrawWorld(*fresh, c.dust);
        c.screen(*fresh);
        SurfacePtr expected(fresh->ReadPixels());
        fresh->EndFrame();
        ASSERT_TRUE(actual && expected);

        const RenderStats& stats = expecting->Stats();
        // Shows that the reference really drew its whole world; otherwise both pictures could be
        // wrong in the same way.
        EXPECT_EQ(fresh->Stats().worldLeftOut, 0);
        const bool sdlDust = c.dust == Dust::LoadedOverPanel;
        if (sdlDust) {
            EXPECT_EQ(stats.worldLeftOut, 0);
        } else {
            // 100,000 is a little over half the panel's 193,200 pixels, so a large part must
            // really have been left out, not just a few rows.
            EXPECT_GT(stats.worldLeftOut, 100000);
        }
        if (c.allDrawnLate) {
            // Nothing hides the gap, so exactly as much must be drawn late as was left out.
            EXPECT_EQ(stats.worldDrawnLate, stats.worldLeftOut);
        } else if (!sdlDust) {
            // A visible part may have to be drawn late, but some of what was left out must stay
            // undrawn under the panel, or nothing would be saved.
            EXPECT_LT(stats.worldDrawnLate, stats.worldLeftOut);
        }
        EXPECT_EQ(DifferingPixels(expected.get(), actual.get()), 0);
    }
}

}  // namespace
}  // namespace engine::test
