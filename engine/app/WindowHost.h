#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

struct SDL_Window;

namespace engine {

class DebugPanel;
class Engine;
class Renderer;

// The desktop or phone window: a resizable portrait SDL window (high-DPI aware) with a
// renderer (hardware when available, software otherwise), the audio device and haptics, and
// the platform's events turned into input and application notifications.
class WindowHost {
public:
    struct Callbacks {
        void (*pause)(void* user, bool paused) = nullptr;
        void (*focus)(void* user, bool focused) = nullptr;
        void (*quit)(void* user) = nullptr;
        void* user = nullptr;
    };

    WindowHost();
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // Opens the window, hidden until ShowFirstPicture, and joins the engine's draw phase until
    // the window is destroyed; false with a message when there is no display. The debug panel
    // is drawn over the game only when `debugPanel` is set.
    bool Open(Engine& engine, int width, int height, bool debugPanel, std::string& error);
    // Shows the window with the scenes drawn as they stand (before the first frame), so the
    // player never sees an empty window.
    void ShowFirstPicture(Engine& engine);
    // Feeds this frame's platform events to the engine's input and the callbacks.
    void PumpEvents(Engine& engine, const Callbacks& callbacks);
    // Draws the frame into the window's renderer with the debug panel over it; the engine
    // calls it in its draw phase (Engine::onDraw, set by Open).
    void Draw(Engine& engine);
    // Shows the drawn frame, after Engine::Frame.
    void Present();
    // Sleeps what is left of the frame for the engine's target frame rate (in the browser,
    // which paces the frames itself, it never sleeps); returns the real length of the frame in
    // seconds.
    float WaitForNextFrame(Engine& engine);

    // Whether the debug panel is drawn over the game (Open's `debugPanel`).
    [[nodiscard]] bool HasDebugPanel() const { return _debug != nullptr; }
    // Pictures presented so far.
    [[nodiscard]] long long PresentedPictures() const { return _presented; }
    // When the first picture was presented (steady clock); empty before it is.
    [[nodiscard]] std::optional<std::chrono::steady_clock::time_point> FirstPictureTime() const { return _firstPicture; }

private:
    void Resize(Engine& engine);

    Engine* _engine = nullptr;
    SDL_Window* _window = nullptr;
    std::unique_ptr<Renderer> _renderer;
    std::unique_ptr<DebugPanel> _debug;
    unsigned long long _lastCounter = 0;
    bool _minimized = false;
    long long _presented = 0;
    std::optional<std::chrono::steady_clock::time_point> _firstPicture;
    // The left mouse button plays a finger of its own id, apart from SDL's touch fingers.
    static constexpr int kMouseFinger = 1 << 30;
    bool _mouseFingerDown = false;
};

}  // namespace engine
