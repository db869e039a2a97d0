#include "engine/services/SaveStore.h"

#include <system_error>

#include "engine/services/Log.h"

namespace engine {

SaveStore::SaveStore(std::filesystem::path directory) : _file(directory / "save.json") {
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    if (ec) Log::Error("Cannot create the save directory {}: {}", directory.string(), ec.message());
    _values = _file.ReadWithRecovery();
}

bool SaveStore::SaveJson(std::string_view key, nlohmann::json value) {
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

bool SaveStore::DeleteKey(std::string_view key) {
    if (!KeyExists(key)) return true;
    if (!_file.EraseKey(_values, key)) return false;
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
