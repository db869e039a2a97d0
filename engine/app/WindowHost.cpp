#include "engine/app/WindowHost.h"

#include <SDL.h>

#include <algorithm>

#include "engine/Engine.h"
#include "engine/app/DebugPanel.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/AssetDatabase.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/services/DebugOptions.h"
#include "engine/services/Haptics.h"
#include "engine/services/Log.h"
#include "engine/time/GameClock.h"

namespace engine {

WindowHost::WindowHost() = default;

WindowHost::~WindowHost() {
    if (_engine) _engine->onDraw = nullptr;
    _debug.reset();
    _renderer.reset();
    if (_window) SDL_DestroyWindow(_window);
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool WindowHost::Open(Engine& engine, int width, int height, bool debugPanel, std::string& error) {
    // Touches come as touches only (the input state mirrors the first one as the mouse), and
    // the left mouse button is turned into a touch here, not by SDL.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
#ifndef __EMSCRIPTEN__
    // The software renderer's window surface goes straight to the window system. SDL would
    // otherwise show it through an OpenGL texture, and starting OpenGL (a software one without
    // a GPU) delays the first picture by 50 to 100 ms and makes each present slower.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display to open a window on (") + SDL_GetError() +
                "). Run with --headless, e.g. sandforge --headless --seconds 10 --screenshot shot.png";
        return false;
    }
    // Without a display SDL falls back to drivers that show nothing; say so instead of running
    // an invisible game (unless that driver was asked for).
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    if ((name == "offscreen" || name == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        error = "no display to open a window on. Run with --headless, e.g. sandforge --headless --seconds 10 "
                "--screenshot shot.png";
        return false;
    }
    _window = SDL_CreateWindow("Sandforge", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!_window) {
        error = std::string("cannot open the window: ") + SDL_GetError() + ". Run with --headless instead.";
        return false;
    }
    SDL_SetWindowMinimumSize(_window, 270, 480);
    _renderer = Renderer::CreateForWindow(_window, true, &error);
    if (!_renderer) return false;
    _renderer->SetContentRoot(engine.Assets().Root());
    if (debugPanel) _debug = std::make_unique<DebugPanel>(_window, _renderer->Native(), engine.Debug());
    SDL_DisableScreenSaver();
    // OpenDevice says why when there is no device; the game then runs silent.
    engine.Audio().OpenDevice();
    engine.Haptics().SetDeviceEnabled(true);
    Resize(engine);
    _engine = &engine;
    engine.onDraw = [this] { Draw(*_engine); };
    _lastCounter = SDL_GetPerformanceCounter();
    return true;
}

void WindowHost::Resize(Engine& engine) {
    engine.Input().SetScreenSize({static_cast<float>(_renderer->Width()), static_cast<float>(_renderer->Height())});
}

void WindowHost::PumpEvents(Engine& engine, const Callbacks& cb) {
    Input& input = engine.Input();
    int windowW = 1;
    int windowH = 1;
    SDL_GetWindowSize(_window, &windowW, &windowH);
    // Window points to output pixels (high-DPI screens have more pixels than points).
    const float sx = static_cast<float>(_renderer->Width()) / static_cast<float>(std::max(1, windowW));
    const float sy = static_cast<float>(_renderer->Height()) / static_cast<float>(std::max(1, windowH));
    auto mouse = [&](int x, int y) { return input.FromTopLeft({x * sx, y * sy}); };
    auto finger = [&](float nx, float ny) {
        return input.FromTopLeft({nx * static_cast<float>(_renderer->Width()), ny * static_cast<float>(_renderer->Height())});
    };

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (_debug && _debug->HandleEvent(e)) continue;
        switch (e.type) {
            case SDL_QUIT:
                if (cb.quit) cb.quit(cb.user);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                if (cb.pause) cb.pause(cb.user, true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                if (cb.pause) cb.pause(cb.user, false);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        input.CancelAll();
                        if (cb.focus) cb.focus(cb.user, false);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        if (cb.focus) cb.focus(cb.user, true);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        _minimized = true;
                        if (cb.pause) cb.pause(cb.user, true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        if (_minimized && cb.pause) cb.pause(cb.user, false);
                        _minimized = false;
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED: Resize(engine); break;
                    default: break;
                }
                break;
            // On a desktop the left button is the player's finger: a press, a drag and a
            // release are a touch like any other, so a drag pans the view as a swipe does.
            case SDL_MOUSEMOTION:
                input.InjectMouseMove(mouse(e.motion.x, e.motion.y));
                if (_mouseFingerDown) input.InjectTouchMove(kMouseFinger, mouse(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && !_mouseFingerDown) {
                    input.InjectMouseMove(mouse(e.button.x, e.button.y));
                    input.InjectTouchDown(kMouseFinger, mouse(e.button.x, e.button.y));
                    _mouseFingerDown = true;
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && _mouseFingerDown) {
                    input.InjectMouseMove(mouse(e.button.x, e.button.y));
                    input.InjectTouchUp(kMouseFinger, mouse(e.button.x, e.button.y));
                    _mouseFingerDown = false;
                }
                break;
            case SDL_FINGERDOWN: input.InjectTouchDown(static_cast<int>(e.tfinger.fingerId), finger(e.tfinger.x, e.tfinger.y)); break;
            case SDL_FINGERMOTION: input.InjectTouchMove(static_cast<int>(e.tfinger.fingerId), finger(e.tfinger.x, e.tfinger.y)); break;
            case SDL_FINGERUP: input.InjectTouchUp(static_cast<int>(e.tfinger.fingerId), finger(e.tfinger.x, e.tfinger.y)); break;
            default: break;
        }
    }
}

void WindowHost::Draw(Engine& engine) {
    if (_minimized) return;
    RenderSystem::Draw(engine, *_renderer);
    if (_debug) _debug->Draw();
}

void WindowHost::ShowFirstPicture(Engine& engine) {
    // Drawn while hidden (the first draw renders every text afresh, and SDL draws its queue
    // only when flushed), shown, then presented: a picture presented to a window not yet
    // mapped may be lost.
    Resize(engine);
    Draw(engine);
    SDL_RenderFlush(_renderer->Native());
    SDL_ShowWindow(_window);
    Present();
}

void WindowHost::Present() {
    if (_minimized) return;
    _renderer->EndFrame();
    if (++_presented == 1) _firstPicture = std::chrono::steady_clock::now();
}

float WindowHost::WaitForNextFrame(Engine& engine) {
    const int fps = engine.Clock().TargetFrameRate();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
#ifdef __EMSCRIPTEN__
    const bool paced = false;
#else
    const bool paced = fps > 0;
#endif
    if (paced) {
        const double target = 1.0 / fps;
        for (;;) {
            const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - _lastCounter) / frequency;
            if (elapsed >= target) break;
            const double left = target - elapsed;
            // Sleep most of it, spin the last millisecond for an even frame pace.
            if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000.0));
        }
    }
    const unsigned long long now = SDL_GetPerformanceCounter();
    const float seconds = static_cast<float>(static_cast<double>(now - _lastCounter) / frequency);
    _lastCounter = now;
    return seconds;
}

}  // namespace engine
