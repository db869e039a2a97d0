#pragma once

#include <filesystem>
#include <functional>
#include <memory>

namespace engine {

class World;
class SceneManager;
class GameClock;
class RoutineScheduler;
class TweenSystem;
class AssetDatabase;
class SaveStore;
class Preferences;
class AnalyticsClient;
class Haptics;
class DebugOptions;
class Random;
class NavWorld;
class AudioSystem;
class Input;

// The engine context: owns the subsystems of one run and drives the frame.
//
// Accessors are named after what they return (World(), Input(), Clock(), ...), with no Get.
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

    [[nodiscard]] engine::World& World() { return *_world; }
    [[nodiscard]] SceneManager& Scenes() { return *_scenes; }
    [[nodiscard]] GameClock& Clock() { return *_clock; }
    [[nodiscard]] RoutineScheduler& Routines() { return *_routines; }
    [[nodiscard]] AssetDatabase& Assets() { return *_assets; }
    [[nodiscard]] engine::Haptics& Haptics() { return *_haptics; }
    [[nodiscard]] DebugOptions& Debug() { return *_debug; }
    [[nodiscard]] engine::Random& Random() { return *_random; }
    // The navigation mesh of the loaded level and its path queries.
    [[nodiscard]] NavWorld& Navigation() { return *_navigation; }

    // The save store, preference store and analytics file live in one folder, chosen once
    // per run. Until it is chosen they use a fresh temporary folder.
    void OpenSaveDirectory(const std::filesystem::path& directory);
    [[nodiscard]] const std::filesystem::path& SaveDirectory();
    [[nodiscard]] SaveStore& Save();
    [[nodiscard]] Preferences& Prefs();
    [[nodiscard]] AnalyticsClient& Analytics();
    [[nodiscard]] TweenSystem& Tweens() { return *_tweens; }
    [[nodiscard]] AudioSystem& Audio() { return *_audio; }
    [[nodiscard]] engine::Input& Input() { return *_input; }

    // Runs one frame that lasted `unscaledSeconds` of real time; its phases, in order, are the
    // lines of Engine::Frame (Engine.cpp).
    void Frame(float unscaledSeconds);

    // The host's two parts of the frame; either may be unset (tests set neither).
    // First in the frame, with the game time the frame reaches: the script and the built-in
    // player queue their presses here, so this frame's input step reads them.
    std::function<void(double frameTime)> onInjectInput;
    // After LateUpdate, before the end-of-frame sweep: draws the world, the canvases and any
    // overlay into the host's renderer (objects destroyed this frame are drawn once more).
    std::function<void()> onDraw;

private:
    std::unique_ptr<engine::World> _world;
    std::unique_ptr<SceneManager> _scenes;
    std::unique_ptr<GameClock> _clock;
    std::unique_ptr<RoutineScheduler> _routines;
    std::unique_ptr<AssetDatabase> _assets;
    std::unique_ptr<engine::Haptics> _haptics;
    std::unique_ptr<DebugOptions> _debug;
    std::unique_ptr<engine::Random> _random;
    std::unique_ptr<NavWorld> _navigation;
    std::filesystem::path _saveDirectory;
    std::unique_ptr<SaveStore> _save;
    std::unique_ptr<Preferences> _prefs;
    std::unique_ptr<AnalyticsClient> _analytics;
    std::unique_ptr<TweenSystem> _tweens;
    // After the assets: clips give their mixer data back before the device closes.
    std::unique_ptr<AudioSystem> _audio;
    std::unique_ptr<engine::Input> _input;
    Engine* _previous = nullptr;
};

}  // namespace engine
