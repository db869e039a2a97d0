#pragma once

namespace engine {

// Keeps SDL_ttf and SDL_image (PNG) initialised while at least one guard lives. Every Renderer
// holds one, so fonts and images work whenever a renderer exists. Single-threaded.
class RenderLibraries {
public:
    RenderLibraries();
    ~RenderLibraries();
    RenderLibraries(const RenderLibraries&) = delete;
    RenderLibraries& operator=(const RenderLibraries&) = delete;

    // False if a library failed to start; the reason has been logged, and text or image
    // loading then fails with logged errors rather than crashing.
    [[nodiscard]] bool Ok() const { return _ok; }

private:
    bool _ok = false;
};

}  // namespace engine
