#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class AssetDatabase;
class GameObject;

// State of one content file being read: where in the JSON we are (for error messages),
// the file's object ids, and the reference fix-ups that run once every object exists.
//
// Errors read "content/scenes/Level1.json: /objects/4/components/1/_saveIndex: expected an
// integer".
class ReadContext {
public:
    ReadContext(std::string file, AssetDatabase* assets);
    ~ReadContext();
    ReadContext(const ReadContext&) = delete;
    ReadContext& operator=(const ReadContext&) = delete;

    [[nodiscard]] const std::string& File() const { return _file; }
    [[nodiscard]] AssetDatabase* Assets() const { return _assets; }

    void Push(std::string_view key) { _path.emplace_back(key); }
    void Push(size_t index) { _path.push_back(std::to_string(index)); }
    void Pop() { _path.pop_back(); }
    [[nodiscard]] std::string Path() const;

    // Records "file: /json/path: message" and returns false.
    bool Fail(std::string_view message);
    // Same, for a path relative to the current one.
    bool FailAt(std::string_view child, std::string_view message);
    [[nodiscard]] const std::vector<std::string>& Errors() const { return _errors; }
    [[nodiscard]] bool Ok() const { return _errors.empty(); }

    // Object ids of this file ("id" on an object entry).
    bool RegisterId(const std::string& id, GameObject* object);
    [[nodiscard]] GameObject* FindId(std::string_view id) const;

    // Runs after the whole file is built; the current JSON path is restored for messages.
    void Defer(std::function<bool(ReadContext&)> fixup);
    bool RunFixups();

    // Nesting of the object entry being built (1 for a root), for the depth limit.
    [[nodiscard]] int ObjectDepth() const { return _objectDepth; }
    void SetObjectDepth(int depth) { _objectDepth = depth; }

    // Keeps an object whose entry failed until the context goes: its ids and the fix-ups of its
    // fields still point into it, and the fix-ups run to report the file's other errors.
    void Discard(std::unique_ptr<GameObject> object);

private:
    struct Fixup {
        std::vector<std::string> path;
        std::function<bool(ReadContext&)> fn;
    };
    std::string _file;
    AssetDatabase* _assets;
    std::vector<std::string> _path;
    std::vector<std::string> _errors;
    std::unordered_map<std::string, GameObject*> _ids;
    std::vector<Fixup> _fixups;
    std::vector<std::unique_ptr<GameObject>> _discarded;
    int _objectDepth = 0;
};

// Pushes a JSON path segment for the life of the scope.
class PathScope {
public:
    PathScope(ReadContext& ctx, std::string_view key) : _ctx(ctx) { ctx.Push(key); }
    PathScope(ReadContext& ctx, size_t index) : _ctx(ctx) { ctx.Push(index); }
    ~PathScope() { _ctx.Pop(); }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

private:
    ReadContext& _ctx;
};

// How a value is shown in reports: references as hierarchy paths or asset paths.
class WriteContext {
public:
    virtual ~WriteContext() = default;
};

// Original object -> copy, for Instantiate's reference remapping.
class RemapTable {
public:
    void Add(const void* original, void* copy) { _map[original] = copy; }
    // The copy of `original`, or null when it lies outside the copied tree.
    [[nodiscard]] void* Find(const void* original) const {
        auto it = _map.find(original);
        return it == _map.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<const void*, void*> _map;
};

}  // namespace engine
