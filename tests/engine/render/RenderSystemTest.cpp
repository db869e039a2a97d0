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
#include "RenderTestScene.h"
#include "support/EngineFixture.h"

namespace engine::test {
namespace {

class RenderSystemTest : public sandforge::test::EngineFixture {
protected:
    // Pixels of a frame that differ from its top-left pixel (the background).
    int DrawnPixels() {
        std::string error;
        auto renderer = Renderer::CreateOffscreen(270, 480, &error);
        EXPECT_NE(renderer, nullptr) << error;
        if (!renderer) return -1;
        renderer->SetContentRoot(ContentDir());
        _engine.Input().SetScreenSize({270.0f, 480.0f});
        RenderSystem::Draw(_engine, *renderer);
        SurfacePtr pixels(renderer->ReadPixels());
        renderer->EndFrame();
        const SDL_Color background = PixelAt(pixels.get(), 0, 0);
        int count = 0;
        for (int y = 0; y < pixels->h; ++y) {
            for (int x = 0; x < pixels->w; ++x) count += ColorDistance(PixelAt(pixels.get(), x, y), background) > 30 ? 1 : 0;
        }
        return count;
    }
};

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
    ASSERT_GT(full, 500);

    const struct {
        float scale;
        double minShare, maxShare;  // of the full-size picture's pixels
    } cases[] = {{0.5f, 0.15, 0.4}, {0.0f, 0.0, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        panel.SetLocalScale({c.scale, c.scale, 1.0f});
        const int drawn = DrawnPixels();
        EXPECT_GE(drawn, c.minShare * full);
        EXPECT_LE(drawn, c.maxShare * full);
    }
}

}  // namespace
}  // namespace engine::test
