#pragma once

namespace engine {

class Scene;

// A scene load or unload in progress. It completes at the end of a later frame than the one
// that started it; `IsDone` is then true and, for a load, `GetScene` the loaded scene.
class AsyncOperation {
public:
    [[nodiscard]] bool IsDone() const { return _done; }
    [[nodiscard]] bool Failed() const { return _failed; }
    [[nodiscard]] Scene* GetScene() const { return _scene; }
    [[nodiscard]] float Progress() const { return _done ? 1.0f : 0.0f; }

private:
    friend class SceneManager;
    bool _done = false;
    bool _failed = false;
    Scene* _scene = nullptr;
};

}  // namespace engine
