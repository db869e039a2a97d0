#pragma once

namespace engine {

// What one frame cost the renderer, counted from BeginFrame to EndFrame.
struct RenderStats {
    // World triangles submitted (meshes and billboards) and drawn after culling.
    int submittedTriangles = 0;
    int triangles = 0;
    // Calls into SDL that draw (geometry, copies, rectangle fills), the clear excluded.
    int drawCalls = 0;
    // Rounded panels blended straight into an offscreen surface without SDL, each counted as
    // one draw call too.
    int directPanels = 0;
    // Pixels the world pass left out for an opaque panel expected over them, and those of
    // them it had to draw after all (something else reached them first, or no panel came).
    long long worldLeftOut = 0;
    long long worldDrawnLate = 0;
    // Images blended the same way, each counted as one draw call too.
    int directImages = 0;
    // Text copies (a shadow is one) blended straight into the surface, each a draw call too.
    int directTexts = 0;
    // Texts that had to be rendered with SDL_ttf because they were not in the cache.
    int textRenders = 0;
};

}  // namespace engine
