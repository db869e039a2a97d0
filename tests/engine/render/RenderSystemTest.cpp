// The render system walks the scene: UI graphics draw at the scale of everything above them.

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include <fmt/format.h>

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Sprite.h"
#include "RenderTestScene.h"
#include "support/EngineFixture.h"

namespace engine::test {
namespace {

// Scenes are loaded into the fixture's engine and stepped, then drawn offscreen. DrawnPixels
// reduces such a picture to one number that can be compared between scales.
class RenderSystemTest : public sandforge::test::EngineFixture {
protected:
    // Pixels of a frame that differ from its top-left pixel (the background).
    int DrawnPixels() {
        std::string error;
        // A new renderer for each call, so nothing kept from an earlier picture can affect this
        // count.
        auto renderer = Renderer::CreateOffscreen(270, 480, &error);
        EXPECT_NE(renderer, nullptr) << error;
        // ASSERT cannot be used in a function that returns int. The -1 also fails the lower bounds
        // of the caller, even the one at 0.
        if (!renderer) return -1;
        renderer->SetContentRoot(ContentDir());
        // The engine is told the same size as the renderer's surface.
        _engine.Input().SetScreenSize({270.0f, 480.0f});
        RenderSystem::Draw(_engine, *renderer);
        SurfacePtr pixels(renderer->ReadPixels());
        renderer->EndFrame();
        const SDL_Color background = PixelAt(pixels.get(), 0, 0);
        int count = 0;
        for (int y = 0; y < pixels->h; ++y) {
            // The limit applies to the sum of three channel differences, so faint edge pixels up
            // to 30 do not count.
            for (int x = 0; x < pixels->w; ++x) count += ColorDistance(PixelAt(pixels.get(), x, y), background) > 30 ? 1 : 0;
        }
        return count;
    }
};

// Only the parent is scaled while the label keeps its own size, so a smaller count shows that the
// parent's scale reaches the text. Half scale leaves a quarter of the area, and 0.15 to 0.4 allows
// for soft edges around that. At scale 0 both bounds are 0 and not one pixel may be drawn.
TEST_F(RenderSystemTest, APanelDrawsAtItsOwnScaleAndNothingOnceCollapsed) {
    std::string error;
    ASSERT_NE(LoadSceneText(R"({"objects": [{"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "rect": {"sizeDelta": [800, 600]}, "children": [
            {"name": "Label", "rect": {"sizeDelta": [800, 300]}, "components": [{"type": "Text", "fields": {
                "_text": "WWWW", "_fontSize": 120, "_bold": true, "_alignment": "MiddleCenter", "_color": "#000000"}}]}]}]}]})",
                            &error),
              nullptr)
        << error;
    Step();
    Transform& panel = FindObject("Canvas/Panel")->GetTransform();
    const int full = DrawnPixels();
    // With an empty full-size picture, every share below would be 0 and the cases would pass
    // without showing anything.
    ASSERT_GT(full, 500);

    const struct {
        float scale;
        double minShare, maxShare;  // of the full-size picture's pixels
    } cases[] = {{0.5f, 0.15, 0.4}, {0.0f, 0.0, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        // No Step follows this change, so Draw has to work from the transform as it is now.
        panel.SetLocalScale({c.scale, c.scale, 1.0f});
        const int drawn = DrawnPixels();
        EXPECT_GE(drawn, c.minShare * full);
        EXPECT_LE(drawn, c.maxShare * full);
    }
}

// A 600x300 grey panel in the middle of a 1080x1920 frame, drawn at 540x960 (scale 0.5), with
// the sprite's shading; returns the red of the face's middle, of its lower edge and of its top.
struct Shades {
    // The panel is grey, so red alone tells how light a point is.
    int middle, lowerEdge, top;
};

TEST_F(RenderSystemTest, ABevelDarkensThePanelsLowerEdgeAndGlossLightensItsTop) {
    const struct {
        float bevel, gloss;
        bool darkerEdge, lighterTop;
    } cases[] = {{0.0f, 0.0f, false, false}, {24.0f, 0.0f, true, false}, {0.0f, 0.3f, false, true},
                 {24.0f, 0.3f, true, true}, {2.0f, 0.0f, false, false} /* thinner than the border */};
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("bevel {} gloss {}", c.bevel, c.gloss));
        // Removes the previous case's scene, so that just one panel is drawn.
        _engine.Scenes().UnloadAll();
        auto sprite = std::make_unique<Sprite>();
        sprite->SetShape(SpriteShape::RoundedPanel);
        sprite->SetCornerRadius(30.0f);
        sprite->SetBevel(c.bevel);
        sprite->SetGloss(c.gloss);
        // The pair of values differs from case to case, so each sprite gets a path of its own and
        // no case finds an earlier one's.
        const std::string path = fmt::format("sprites/Shaded{}_{}.json", c.bevel, c.gloss);
        _engine.Assets().Add(path, std::move(sprite));
        std::string error;
        // fmt takes single braces for placeholders, so the braces of the JSON are doubled and only
        // the asset path is filled in.
        ASSERT_NE(LoadSceneText(fmt::format(R"({{"objects": [{{"name": "Canvas", "rect": {{}}, "components": [
            {{"type": "Canvas", "fields": {{"_referenceResolution": [1080, 1920]}}}}], "children": [
            {{"name": "Panel", "rect": {{"sizeDelta": [600, 300]}}, "components": [{{"type": "Image", "fields": {{
                "_sprite": {{"asset": "{}"}}, "_color": "#808080ff"}}}}]}}]}}]}})",
                                            path),
                                &error),
                  nullptr)
            << error;
        Step();
        // Half the reference resolution, so the 600x300 panel becomes 300x150. Centred, it starts
        // at x (540 - 300) / 2 = 120 and y (960 - 150) / 2 = 405.
        auto renderer = Renderer::CreateOffscreen(540, 960, &error);
        ASSERT_NE(renderer, nullptr) << error;
        renderer->SetContentRoot(ContentDir());
        _engine.Input().SetScreenSize({540.0f, 960.0f});
        RenderSystem::Draw(_engine, *renderer);
        SurfacePtr pixels(renderer->ReadPixels());
        renderer->EndFrame();
        // The panel spans x 120..420, y 405..555; the bevel's 12 pixels lie above y 553.
        const Shades shades{PixelAt(pixels.get(), 270, 500).r, PixelAt(pixels.get(), 270, 548).r,
                            PixelAt(pixels.get(), 270, 420).r};
        EXPECT_NEAR(shades.middle, 128, 3) << "the face keeps the image's colour";
        // Comparing truth values makes a case fail as well when shading appears that its settings
        // do not ask for. A bevel of 24 halves to 12 rows, 541 to 553, which include row 548; a
        // bevel of 2 halves to a single row and cannot reach it.
        EXPECT_EQ(shades.lowerEdge < shades.middle - 20, c.darkerEdge) << shades.lowerEdge << " vs " << shades.middle;
        EXPECT_EQ(shades.top > shades.middle + 20, c.lighterTop) << shades.top << " vs " << shades.middle;
    }
}

}  // namespace
}  // namespace engine::test
