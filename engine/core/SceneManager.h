#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Scene.h"

namespace engine {

class GameObject;

// The build's scene list and the loaded scenes.
//
// Load positions count the loaded scenes in load order (0 = the first loaded). Objects marked
// to survive scene loads live in a separate scene that is not counted, never unloaded, and is
// searched after the loaded scenes. Objects created at run time go to the active scene.
class SceneManager {
public:
    // Builds the scene's objects from the content file at `path` into `scene` (detached, not yet
    // activated). Returns false with a message when the content is broken.
    using SceneBuilder = std::function<bool(const std::string& path, Scene& scene, std::string& error)>;

    SceneManager();
    ~SceneManager();

    void SetBuildList(std::vector<std::string> scenePaths) { _buildList = std::move(scenePaths); }
    void SetSceneBuilder(SceneBuilder builder) { _builder = std::move(builder); }
    [[nodiscard]] int SceneCountInBuildSettings() const { return static_cast<int>(_buildList.size()); }
    [[nodiscard]] const std::vector<std::string>& BuildList() const { return _buildList; }

    [[nodiscard]] int SceneCount() const { return static_cast<int>(_loaded.size()); }
    [[nodiscard]] Scene* GetSceneAt(int loadPosition) const;
    [[nodiscard]] const std::vector<std::unique_ptr<Scene>>& LoadedScenes() const { return _loaded; }
    [[nodiscard]] Scene* GetActiveScene() const;
    bool SetActiveScene(Scene* scene);
    [[nodiscard]] Scene& SurvivingScene() { return *_surviving; }

    // Loads a build scene now (the persistent scene at start-up). Null when it fails.
    Scene* LoadScene(int buildIndex, std::string* error = nullptr);
    // Starts an additive load that completes at the end of the next frame.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    // Starts an unload that completes at the end of the next frame; the scene's objects are
    // deactivated and deleted then.
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);
    // An empty loaded scene (tests, tools).
    Scene* CreateScene(std::string name);

    // Moves the root of `object` into the surviving scene.
    void DontDestroyOnLoad(GameObject* object);

    // Advances pending loads and unloads (end of frame).
    void ProcessPending();
    // Unloads everything, the surviving scene included (shutdown).
    void UnloadAll();

private:
    struct Pending {
        std::shared_ptr<AsyncOperation> op;
        int buildIndex = -1;      // load
        Scene* unload = nullptr;  // unload
        int framesLeft = 1;
    };
    void Unload(Scene* scene);

    std::vector<std::string> _buildList;
    SceneBuilder _builder;
    std::vector<std::unique_ptr<Scene>> _loaded;
    std::unique_ptr<Scene> _surviving;
    Scene* _active = nullptr;
    std::vector<Pending> _pending;
};

}  // namespace engine
