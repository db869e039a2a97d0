#pragma once

// The engine's small preference store: ints, floats and strings by key in `<dir>/prefs.json`.
//
// Separate from the SaveStore; the game's debug reset clears it as a whole with DeleteAll.
// Every change rewrites the file atomically with a backup, and a damaged file is set aside
// and recovered from the backup, exactly like the SaveStore (JsonFile.h). A file holding
// anything but numbers, strings and booleans under its keys counts as damaged. Failed writes are
// logged, return false and leave both the file and the in-memory values unchanged.
//
// Types: an int is stored as a JSON integer, a float as a JSON number, a string as a string.
// A getter returns its default when the key is absent or holds another type (GetFloat also
// reads integers); finding another type is logged as a warning naming the key.
// Main thread only; nothing here throws.
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/services/JsonFile.h"

namespace engine {

class Preferences {
public:
    // Creates `directory` if needed (a failure is logged; writes then fail) and loads
    // `<directory>/prefs.json` if present.
    explicit Preferences(std::filesystem::path directory, FileSystem& fileSystem = FileSystem::Posix());

    // The bounds of prefs.json.
    static constexpr JsonLimits Limits{1 << 18, 4, 1 << 12};

    // How reading the file went (see JsonFile.h).
    [[nodiscard]] ReadOutcome Outcome() const { return _file.Outcome(); }

    [[nodiscard]] int GetInt(std::string_view key, int defaultValue = 0) const;
    bool SetInt(std::string_view key, int value);

    [[nodiscard]] float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    // Refuses (warning, false) NaN and infinities, which JSON cannot hold.
    bool SetFloat(std::string_view key, float value);

    [[nodiscard]] std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool SetString(std::string_view key, std::string_view value);

    [[nodiscard]] bool HasKey(std::string_view key) const;
    // Removing an absent key changes nothing and writes nothing.
    bool DeleteKey(std::string_view key);
    // Removes every key ("clear all") and writes the empty store.
    bool DeleteAll();

    // `<directory>/prefs.json`.
    [[nodiscard]] const std::filesystem::path& FilePath() const { return _file.Path(); }

    // Test seam: see WriteHook in JsonFile.h.
    void SetWriteHook(WriteHook hook) { _file.SetWriteHook(std::move(hook)); }

private:
    bool Set(std::string_view key, nlohmann::json value);
    [[nodiscard]] const nlohmann::json* Find(std::string_view key) const;
    void WarnWrongType(std::string_view key, std::string_view expected, const nlohmann::json& found) const;

    JsonFile _file;
    nlohmann::json _values = nlohmann::json::object();
};

}  // namespace engine
