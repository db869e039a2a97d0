#pragma once

#include <functional>
#include <memory>

namespace engine {

class World;
class SceneManager;
class GameClock;
class RoutineScheduler;
class AssetDatabase;
class Input;

// The engine context: owns the subsystems of one run and drives the frame.
//
// One Engine is current at a time (the last one constructed and not yet destroyed); engine
// code and game code reach the subsystems through Engine::Current(). Tests construct their own.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    [[nodiscard]] static Engine& Current();
    [[nodiscard]] static bool HasCurrent();

    [[nodiscard]] World& GetWorld() { return *_world; }
    [[nodiscard]] SceneManager& Scenes() { return *_scenes; }
    [[nodiscard]] GameClock& Clock() { return *_clock; }
    [[nodiscard]] RoutineScheduler& Routines() { return *_routines; }
    [[nodiscard]] AssetDatabase& Assets() { return *_assets; }
    [[nodiscard]] Input& GetInput() { return *_input; }

    // Runs one frame that lasted `unscaledSeconds`:
    void Frame(float unscaledSeconds);

    // Called between the tween phase and LateUpdate's neighbours; set by the subsystems that
    // join the frame (tweens, rendering).
    std::function<void()> onTweens;       // tween phase
    std::function<void()> onRender;       // render phase

private:
    std::unique_ptr<World> _world;
    std::unique_ptr<SceneManager> _scenes;
    std::unique_ptr<GameClock> _clock;
    std::unique_ptr<RoutineScheduler> _routines;
    std::unique_ptr<AssetDatabase> _assets;
    std::unique_ptr<Input> _input;
    Engine* _previous = nullptr;
};

}  // namespace engine
