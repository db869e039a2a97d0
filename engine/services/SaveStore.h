#pragma once

// The game's keyed save store: one JSON value per string key, all kept in `<dir>/save.json`.
//
//   engine::SaveStore store(saveDirectory);
//   store.Save("HasOpenedTent", true);               // values convert with nlohmann's to_json
//   bool opened = store.Load("HasOpenedTent", false); // the default when absent or unreadable
//   std::optional<nlohmann::json> record = store.LoadJson("saveData");  // for a reader of its own
//
// On disk the file is one JSON object, key -> value, in nlohmann's own encoding of the value:
//   structs      as objects with the member names their to_json writes;
//   std::map<std::string, V>  as an object;
//   std::map<int, V> (any non-string key) as an array of [key, value] pairs, in key order:
//                "WorkstationLevels": [[0, 1], [3, 2]]  -- this reads back as the same map;
//   an optional member is written only when it has a value (see JsonOptional.h), so an absent
//   map stays absent rather than becoming an empty one.
//
// Durability: every Save, SaveJson and DeleteKey that changes the store rewrites the whole file
// atomically with the previous file kept as save.json.bak (JsonFile.h has the write order and
// the file names). Write failures (disk full, permissions) are logged as errors and return
// false; the store then keeps its previous contents, so it always mirrors the file.
//
// Reading: a damaged save.json is set aside (save.json.unreadable-<n>, never deleted), then the
// backup is used if readable, else the store starts empty; one log line says which, and
// Outcome() tells the game. Damaged means unreadable, not a regular file, beyond the bounds
// (size, nesting, string length), a key named twice, or refused by the schema.
//
// Schema: a store may be given the keys it holds, each with a check of its value. Then a file
// whose known key fails its check is damaged as a whole (so a good backup is used, and never
// written over by it), keys the schema does not name are dropped when the file is read (one
// warning), and Save refuses unknown keys and values that fail their check. Without a schema
// every key and value is taken. The engine opens the game's store with the schema registered
// through SetDefaultSchema.
//
// A value that passes the schema but cannot be converted to the type asked of Load yields the
// default, the store's contents are copied to save.json.unreadable-<n> (once per version of the
// contents) and a warning names the key. Nothing here throws.
//
// Main thread only. The store owns its contents; one store per directory.
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/JsonFile.h"

namespace engine {

// The keys a store holds and what each may hold.
struct SaveSchema {
    // nullopt when `value` may be stored under the key, else why not.
    using Check = std::function<std::optional<std::string>(const nlohmann::json& value)>;
    std::map<std::string, Check, std::less<>> keys;
    // The key of the main record, if any: a file without it is damaged when the backup has it
    // (see JsonFile::SetRequiredKey), and deleting it deletes it from the backup too.
    std::string required;
};

class SaveStore {
public:
    // The bounds of save.json: far above what the game writes, far below what hurts.
    static constexpr JsonLimits Limits{1 << 20, 16, 1 << 16};

    // Creates `directory` if needed (a failure is logged; the store then works in memory and
    // every write fails) and loads `<directory>/save.json` if present. `fileSystem` must
    // outlive the store.
    explicit SaveStore(std::filesystem::path directory, SaveSchema schema = {},
                       FileSystem& fileSystem = FileSystem::Posix());

    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    // The schema Engine::OpenSaveDirectory gives its store; set once by the game at start-up.
    static void SetDefaultSchema(SaveSchema schema);
    [[nodiscard]] static const SaveSchema& DefaultSchema();

    // How reading the file went (see JsonFile.h): the game tells the player when the backup
    // was used or the progress was lost.
    [[nodiscard]] ReadOutcome Outcome() const { return _file.Outcome(); }

    // Stores `value` (converted with nlohmann's to_json) under `key` and writes the file.
    // Returns false when the value cannot be converted or the file cannot be written; the
    // store is then unchanged.
    template <class T>
    bool Save(std::string_view key, const T& value) {
        nlohmann::json json;
        try {
            json = value;
        } catch (const std::exception& e) {
            ReportUnconvertible(key, e.what());
            return false;
        }
        return SaveJson(key, std::move(json));
    }

    // Stores a JSON value under `key` and writes the file. Same result as Save.
    bool SaveJson(std::string_view key, nlohmann::json value);

    // The value under `key` converted with nlohmann's from_json, or `defaultValue` when the key
    // is absent or the value cannot be converted (then logged and kept, see above).
    template <class T>
    [[nodiscard]] T Load(std::string_view key, const T& defaultValue) {
        const nlohmann::json* stored = Find(key);
        if (stored == nullptr) return defaultValue;
        try {
            return stored->get<T>();
        } catch (const std::exception& e) {
            KeepUnreadableValue(key, e.what());
            return defaultValue;
        }
    }

    // The stored JSON value under `key`, if any.
    [[nodiscard]] std::optional<nlohmann::json> LoadJson(std::string_view key) const;

    [[nodiscard]] bool KeyExists(std::string_view key) const;
    // The keys in byte order.
    [[nodiscard]] std::vector<std::string> Keys() const;

    // Removes `key` and writes the file. Removing an absent key changes nothing and writes
    // nothing. Returns false when the file cannot be written (the key then stays).
    bool DeleteKey(std::string_view key);

    // Why the last write of the file failed, empty when it succeeded (IsDiskFull tells a full
    // disk apart).
    [[nodiscard]] const std::string& LastWriteError() const { return _file.LastWriteError(); }

    // Writes the store's contents to `file` (atomically, the previous file kept as file.bak,
    // like the store's own file), for moving the progress to another device. Refused, with
    // the reason in `error`, when the store holds no main record (the schema's required key):
    // there is no game to move.
    bool ExportTo(const std::filesystem::path& file, std::string& error) const;
    // Replaces the store's contents with an exported file's, checked exactly like save.json
    // when it is read (a regular file, never a link; within Limits; no key named twice; every
    // known key passing its check; keys the schema does not name dropped, one warning), and it
    // must hold the main record. Then the store's file is written as by Save. A refused file
    // or a failed write returns false with the reason in `error` and changes nothing.
    bool ImportFrom(const std::filesystem::path& file, std::string& error);

    // `<directory>/save.json`.
    [[nodiscard]] const std::filesystem::path& FilePath() const { return _file.Path(); }

    // Test seam: see WriteHook in JsonFile.h.
    void SetWriteHook(WriteHook hook) { _file.SetWriteHook(std::move(hook)); }

private:
    [[nodiscard]] std::optional<std::string> CheckContents(const nlohmann::json& object) const;
    [[nodiscard]] bool Accepts(std::string_view key, const nlohmann::json& value) const;
    void DropUnknownKeys();
    [[nodiscard]] const nlohmann::json* Find(std::string_view key) const;
    void ReportUnconvertible(std::string_view key, std::string_view reason) const;
    void KeepUnreadableValue(std::string_view key, std::string_view reason);

    SaveSchema _schema;
    JsonFile _file;
    nlohmann::json _values = nlohmann::json::object();
    std::optional<std::filesystem::path> _keptCopy;  // copy of the current contents, once made
};

}  // namespace engine
