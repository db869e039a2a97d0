#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;

// Loads content files once and keeps them for the whole run: data assets (JSON with "type"),
// templates (JSON with "object"), and the media kinds whose loaders the engine modules
// register by extension (".png" sprites, ".wav"/".ogg" clips, ...). Paths are relative to the
// content root and use '/'.
class AssetDatabase {
public:
    using Loader = std::function<std::unique_ptr<Object>(const std::filesystem::path& fullPath,
                                                         const std::string& relativePath,
                                                         AssetDatabase& assets, std::string& error)>;
    // Registers the loader of an extension (".png"); done from static initialisers.
    static void RegisterLoader(std::string extension, Loader loader);

    AssetDatabase();
    ~AssetDatabase();

    void SetRoot(std::filesystem::path root) { _root = std::move(root); }
    [[nodiscard]] const std::filesystem::path& Root() const { return _root; }
    [[nodiscard]] std::filesystem::path FullPath(std::string_view relative) const;

    // The asset at `path`, loading it on first use; null with `error` set when it fails.
    Object* Load(std::string_view path, std::string* error = nullptr);
    template <class T>
    T* Load(std::string_view path, std::string* error = nullptr) {
        return dynamic_cast<T*>(Load(path, error));
    }
    // The prototype root of a template (detached, never live); null when it fails.
    GameObject* LoadTemplate(std::string_view path, std::string* error = nullptr);

    // The path an asset was loaded from, or empty.
    [[nodiscard]] std::string PathOf(const Object* asset) const;
    // Registers an asset made in code under a path (tests, generated media).
    Object* Add(std::string path, std::unique_ptr<Object> asset);

    // Reads a whole text file relative to the root.
    bool ReadText(std::string_view path, std::string& out, std::string& error) const;

private:
    std::filesystem::path _root;
    std::unordered_map<std::string, std::unique_ptr<Object>> _assets;
    std::unordered_map<const Object*, std::string> _paths;
    std::unordered_set<std::string> _loading;  // cycle guard
};

// A template (the content's prefab): a detached prototype tree that Instantiate and pools copy.
class Template final : public Object {
public:
    explicit Template(std::unique_ptr<GameObject> root);
    ~Template() override;
    [[nodiscard]] GameObject* Root() const { return _root.get(); }

private:
    std::unique_ptr<GameObject> _root;
};

// Base of authored data assets (shared records loaded once: stats, configurations, balances).
// Changed in memory while the game runs, never written back.
class DataAsset : public Object {};

}  // namespace engine
