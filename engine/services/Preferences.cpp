/*
 * Answers every getter from one in-memory JSON object, `_values`, which is read from disk once, in
 * the constructor. The typed setters go through Set, which hands `_values` and the new entry to
 * `_file` so that memory and file change together or not at all. The getters look a key up with
 * Find and test its JSON type themselves, since the load check admits any scalar under any key.
 */
#include "engine/services/Preferences.h"

#include <cmath>
#include <limits>
#include <optional>
#include <system_error>

#include "engine/services/Log.h"
#include "engine/services/Utf8.h"

namespace engine {

namespace {
// Load check for `_file`: nullopt accepts the object, a text says why it is refused. The first
// offending entry ends the search.
std::optional<std::string> OnlyScalars(const nlohmann::json& object) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it->is_structured() || it->is_null()) {
            return fmt::format("\"{}\" holds {}, not a number, string or boolean", Excerpt(it.key()), it->type_name());
        }
    }
    return std::nullopt;
}
}  // namespace

Preferences::Preferences(std::filesystem::path directory, FileSystem& fileSystem)
    : _file(directory / "prefs.json", fileSystem) {
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    if (ec) Log::Error("Cannot create the preferences directory {}: {}", directory.string(), ec.message());
    // Limits and check must be in place before ReadWithRecovery, or they would not guard this
    // load.
    _file.SetLimits(Limits);
    _file.SetCheck(&OnlyScalars);
    _values = _file.ReadWithRecovery();
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
    const nlohmann::json* value = Find(key);
    if (value == nullptr) return defaultValue;
    if (value->is_number_integer()) {
        // nlohmann parses a non-negative integer as unsigned, while SetInt stores a signed one, so
        // a saved 5 takes this branch after a restart and the other before it. A parsed 3000000000
        // exceeds 2147483647 and falls through to the warning.
        if (value->is_number_unsigned()) {
            const auto number = value->get<std::uint64_t>();
            if (number <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(number);
        } else {
            const auto number = value->get<std::int64_t>();
            if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max()) {
                return static_cast<int>(number);
            }
        }
    }
    WarnWrongType(key, "a 32-bit integer", *value);
    return defaultValue;
}

bool Preferences::SetInt(std::string_view key, int value) { return Set(key, value); }

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
    const nlohmann::json* value = Find(key);
    if (value == nullptr) return defaultValue;
    if (value->is_number()) return value->get<float>();
    WarnWrongType(key, "a number", *value);
    return defaultValue;
}

bool Preferences::SetFloat(std::string_view key, float value) {
    // nlohmann would write a non-finite number as null, and OnlyScalars would then refuse the
    // whole file at the next start.
    if (!std::isfinite(value)) {
        Log::Warning("Preference \"{}\" not set: {} cannot be stored.", key, value);
        return false;
    }
    return Set(key, value);
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    const nlohmann::json* value = Find(key);
    if (value == nullptr) return std::string(defaultValue);
    if (value->is_string()) return value->get<std::string>();
    WarnWrongType(key, "a string", *value);
    return std::string(defaultValue);
}

bool Preferences::SetString(std::string_view key, std::string_view value) { return Set(key, std::string(value)); }

bool Preferences::HasKey(std::string_view key) const { return Find(key) != nullptr; }

bool Preferences::DeleteKey(std::string_view key) { return _file.EraseKey(_values, key); }

bool Preferences::DeleteAll() {
    nlohmann::json empty = nlohmann::json::object();
    if (!_file.Write(empty)) return false;
    _values = std::move(empty);
    return true;
}

bool Preferences::Set(std::string_view key, nlohmann::json value) { return _file.WriteKey(_values, key, std::move(value)); }

// The pointer leads into `_values`, so use it before the next change to the store.
const nlohmann::json* Preferences::Find(std::string_view key) const {
    auto found = _values.find(key);
    return found == _values.end() ? nullptr : &*found;
}

void Preferences::WarnWrongType(std::string_view key, std::string_view expected, const nlohmann::json& found) const {
    // By default dump throws on invalid UTF-8; the replace handler keeps a getter from throwing
    // while it logs.
    Log::Warning("Preference \"{}\" in {} is {} ({}), not {}; using the default.", key, FilePath().string(),
                 found.type_name(), found.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), expected);
}

}  // namespace engine
