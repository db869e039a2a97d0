#pragma once

union SDL_Event;
struct SDL_Renderer;
struct SDL_Window;

namespace engine {

class DebugOptions;

// The in-game debug options panel (Dear ImGui over SDL_Renderer): the registered actions as
// buttons and the float options as editable fields, grouped by category. Opened and closed
// with F1 or a three-finger tap; while open it takes the pointer over its own window.
class DebugPanel {
public:
    DebugPanel(SDL_Window* window, SDL_Renderer* renderer, DebugOptions& options);
    ~DebugPanel();
    DebugPanel(const DebugPanel&) = delete;
    DebugPanel& operator=(const DebugPanel&) = delete;

    [[nodiscard]] bool IsOpen() const { return _open; }
    void Toggle() { _open = !_open; }

    // Feeds an SDL event; true when the panel used it (the game should not see it then).
    bool HandleEvent(const SDL_Event& event);
    // Draws the panel over the frame (before the renderer presents).
    void Draw();

private:
    DebugOptions& _options;
    bool _open = false;
    bool _wantsMouse = false;
};

}  // namespace engine
