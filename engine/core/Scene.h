#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// A loaded scene: an ordered list of root objects it owns. Scenes are created and destroyed by
// the SceneManager; a Scene* stays valid until its unload completes.
class Scene {
public:
    explicit Scene(std::string name, int buildIndex = -1, std::string path = {});
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    [[nodiscard]] const std::string& Name() const { return _name; }
    [[nodiscard]] int BuildIndex() const { return _buildIndex; }
    [[nodiscard]] const std::string& Path() const { return _path; }
    [[nodiscard]] bool IsLoaded() const { return _loaded; }
    [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& Roots() const { return _roots; }

    // Adds a root at the end (or at `index`); activation runs if the scene is loaded.
    GameObject* AddRoot(std::unique_ptr<GameObject> object, int index = -1);

    // Adds a root without running activation (moves between parents, content building).
    GameObject* InsertRoot(std::unique_ptr<GameObject> object, int index = -1);

private:
    friend class GameObject;
    friend class SceneManager;
    friend class World;

    std::string _name;
    int _buildIndex;
    std::string _path;
    bool _loaded = false;
    std::vector<std::unique_ptr<GameObject>> _roots;
};

}  // namespace engine
