/*
 * Applies an optional schema to a keyed JSON object both when it is read and when it is changed.
 * Reading runs CheckContents over the whole object and then drops unknown keys; saving runs
 * Accepts on the single entry before `_file` writes it. Apart from that dropping after the load,
 * `_values` changes only along with a successful write. Each such change also resets `_keptCopy`,
 * which records that the present contents were already copied aside.
 */
#include "engine/services/SaveStore.h"

#include <system_error>

#include "engine/services/Log.h"
#include "engine/services/Utf8.h"

namespace engine {

namespace {
// A function-local static is built on first use, so registering a schema does not depend on the
// initialisation order of other statics.
SaveSchema& DefaultSchemaSlot() {
    static SaveSchema schema;
    return schema;
}
}  // namespace

SaveStore::SaveStore(std::filesystem::path directory, SaveSchema schema, FileSystem& fileSystem)
    : _schema(std::move(schema)), _file(directory / "save.json", fileSystem) {
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    if (ec) Log::Error("Cannot create the save directory {}: {}", directory.string(), ec.message());
    _file.SetLimits(Limits);
    // The lambda holds `this`, which stays valid because the store can be neither copied nor
    // moved. It reads `_schema`, which is declared before `_file` and so outlives it.
    if (!_schema.keys.empty()) _file.SetCheck([this](const nlohmann::json& object) { return CheckContents(object); });
    _file.SetRequiredKey(_schema.required);
    _values = _file.ReadWithRecovery();
    // This trims memory only; the dropped keys leave save.json with the next successful write.
    DropUnknownKeys();
}

void SaveStore::SetDefaultSchema(SaveSchema schema) { DefaultSchemaSlot() = std::move(schema); }

const SaveSchema& SaveStore::DefaultSchema() { return DefaultSchemaSlot(); }

std::optional<std::string> SaveStore::CheckContents(const nlohmann::json& object) const {
    for (auto it = object.begin(); it != object.end(); ++it) {
        const auto known = _schema.keys.find(it.key());
        // An unknown key is passed over, not refused, so a file with a leftover key still loads
        // and DropUnknownKeys removes it. A known key with an empty function takes any value.
        if (known == _schema.keys.end() || !known->second) continue;
        if (std::optional<std::string> refused = known->second(it.value())) {
            return fmt::format("\"{}\": {}", it.key(), *refused);
        }
    }
    return std::nullopt;
}

void SaveStore::DropUnknownKeys() {
    if (_schema.keys.empty()) return;
    // Collected first, since erasing an entry inside the loop would invalidate its iterator.
    std::vector<std::string> unknown;
    for (auto it = _values.begin(); it != _values.end(); ++it) {
        if (!_schema.keys.contains(it.key())) unknown.push_back(it.key());
    }
    if (unknown.empty()) return;
    for (const std::string& key : unknown) _values.erase(key);
    Log::Warning("{} holds {} key(s) the game does not use (the first: \"{}\"); they are not kept.",
                 FilePath().string(), unknown.size(), Excerpt(unknown.front()));
}

// Unlike CheckContents, this refuses an unknown key: once saved, it would be dropped at the next
// load.
bool SaveStore::Accepts(std::string_view key, const nlohmann::json& value) const {
    if (_schema.keys.empty()) return true;
    const auto known = _schema.keys.find(key);
    if (known == _schema.keys.end()) {
        Log::Error("Not saving \"{}\" in {}: the store holds no such key.", key, FilePath().string());
        return false;
    }
    if (!known->second) return true;
    if (std::optional<std::string> refused = known->second(value)) {
        Log::Error("Not saving \"{}\" in {}: {}", key, FilePath().string(), *refused);
        return false;
    }
    return true;
}

bool SaveStore::SaveJson(std::string_view key, nlohmann::json value) {
    if (!Accepts(key, value)) return false;
    if (!_file.WriteKey(_values, key, std::move(value))) return false;
    _keptCopy.reset();
    return true;
}

std::optional<nlohmann::json> SaveStore::LoadJson(std::string_view key) const {
    const nlohmann::json* stored = Find(key);
    if (stored == nullptr) return std::nullopt;
    return *stored;
}

bool SaveStore::KeyExists(std::string_view key) const { return Find(key) != nullptr; }

std::vector<std::string> SaveStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(_values.size());
    for (auto it = _values.begin(); it != _values.end(); ++it) keys.push_back(it.key());
    return keys;
}

// Deleting the required key takes two writes: the first leaves the old contents, key included, in
// the backup, and the second replaces them there with the keyless ones. The result speaks for the
// first write alone, since by then the key is gone from save.json.
bool SaveStore::DeleteKey(std::string_view key) {
    if (!KeyExists(key)) return true;
    if (!_file.EraseKey(_values, key)) return false;
    _keptCopy.reset();
    // Once more, so the backup forgets the deleted record as well and a later start does not
    // bring it back.
    if (!_schema.required.empty() && key == _schema.required) static_cast<void>(_file.Write(_values));
    return true;
}

bool SaveStore::ExportTo(const std::filesystem::path& file, std::string& error) const {
    if (!_schema.required.empty() && !_values.contains(_schema.required)) {
        error = fmt::format("{} holds no saved game", FilePath().string());
        return false;
    }
    // A separate JsonFile on the same file system, so an export leaves the last write error of
    // `_file` untouched.
    JsonFile out(file, _file.Files());
    if (!out.Write(_values)) {
        error = out.LastWriteError();
        return false;
    }
    return true;
}

// All checking and trimming happens on the local `values`, and `_values` takes it over only after
// the write, so every early return leaves the store's contents as they were.
bool SaveStore::ImportFrom(const std::filesystem::path& file, std::string& error) {
    JsonFile in(file, _file.Files());
    in.SetLimits(Limits);
    if (!_schema.keys.empty()) in.SetCheck([this](const nlohmann::json& object) { return CheckContents(object); });
    std::optional<nlohmann::json> values = in.ReadOnce(error);
    if (!values) return false;
    if (!_schema.required.empty() && !values->contains(_schema.required)) {
        error = fmt::format("it holds no \"{}\" record", _schema.required);
        return false;
    }
    if (!_schema.keys.empty()) {
        std::vector<std::string> unknown;
        for (auto it = values->begin(); it != values->end(); ++it) {
            if (!_schema.keys.contains(it.key())) unknown.push_back(it.key());
        }
        for (const std::string& key : unknown) values->erase(key);
        if (!unknown.empty()) {
            Log::Warning("{} holds {} key(s) the game does not use (the first: \"{}\"); they are not imported.",
                         file.string(), unknown.size(), Excerpt(unknown.front()));
        }
    }
    if (!_file.Write(*values)) {
        error = _file.LastWriteError();
        return false;
    }
    _values = std::move(*values);
    _keptCopy.reset();
    return true;
}

const nlohmann::json* SaveStore::Find(std::string_view key) const {
    auto found = _values.find(key);
    return found == _values.end() ? nullptr : &*found;
}

void SaveStore::ReportUnconvertible(std::string_view key, std::string_view reason) const {
    Log::Error("Cannot save the value for key \"{}\" in {}: {}", key, FilePath().string(), reason);
}

// Two unreadable keys loaded in a row share one copy, while a successful save in between clears
// `_keptCopy` and gives the second its own. If KeepCopy yields nothing, the next unreadable value
// tries again.
void SaveStore::KeepUnreadableValue(std::string_view key, std::string_view reason) {
    if (!_keptCopy) _keptCopy = _file.KeepCopy(_values);
    if (_keptCopy) {
        Log::Warning("The saved value for key \"{}\" in {} cannot be read ({}); using the default. "
                     "The store's contents are kept in {}.",
                     key, FilePath().string(), reason, _keptCopy->string());
    } else {
        Log::Warning("The saved value for key \"{}\" in {} cannot be read ({}); using the default.", key,
                     FilePath().string(), reason);
    }
}

}  // namespace engine
