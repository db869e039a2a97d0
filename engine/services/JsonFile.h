#pragma once

// One JSON object kept in one file: read with recovery, written atomically.
//
// SaveStore and Preferences keep their contents in a JsonFile. For a file `<dir>/name.json`:
//   name.json                the current contents
//   name.json.tmp            the next contents while a write is in progress
//   name.json.bak            the contents before the last successful write
//   name.json.unreadable-<n> a damaged file (or a copy of unreadable contents) set aside;
//                            n is the smallest free positive number. Never deleted by us.
//
// Write order: write name.json.tmp, flush and fsync it; hard-link the current name.json as
// name.json.bak (a copy where hard links are not available); rename the tmp over name.json;
// fsync the directory. A crash at any point leaves name.json either old or new and readable,
// and the backup readable where one existed. POSIX file calls; main thread only.
//
// No call throws: failures are logged (engine::Log) and reported through return values.
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

namespace engine {

// The points of an atomic write at which a WriteHook is called.
enum class WriteStep {
    TempFileSynced,  // name.json.tmp holds the new contents on disk; nothing else changed yet
    BackupKept,      // name.json.bak now holds the previous contents (when there were any)
    Replaced,        // name.json is the new file; the directory is not synced yet
};

// Test seam for crashes: called at each WriteStep. Returning false stops the write right
// there, as if the process had died: the files stay as they are and Write returns false.
using WriteHook = std::function<bool(WriteStep step)>;

class JsonFile {
public:
    // Names the file; touches nothing on disk.
    explicit JsonFile(std::filesystem::path path);

    [[nodiscard]] const std::filesystem::path& Path() const { return _path; }
    [[nodiscard]] std::filesystem::path TempPath() const;
    [[nodiscard]] std::filesystem::path BackupPath() const;

    // Reads the file and returns its object, an empty object when there is no file.
    // A file that cannot be read or is not a JSON object is set aside (renamed to
    // name.json.unreadable-<n>) and the backup is read instead, then an empty object; each
    // step is logged as a warning naming the files. If a damaged file cannot even be set
    // aside, the file is left alone, an empty object is returned and writes are refused
    // from then on (Writable() false) so that the unread data is never overwritten.
    // A leftover name.json.tmp from an interrupted write is ignored.
    [[nodiscard]] nlohmann::json ReadWithRecovery();

    // Replaces the file with `object` atomically (see the write order above). On failure
    // logs an error naming the file and the cause, leaves the previous file as it was and
    // returns false.
    bool Write(const nlohmann::json& object);

    // Sets `key` of the object `values` and writes it; when the write fails `values` is put
    // back as it was and false returned, so memory always matches the file.
    bool WriteKey(nlohmann::json& values, std::string_view key, nlohmann::json value);
    // Removes `key` from `values` and writes it, with the same rollback (true when absent).
    bool EraseKey(nlohmann::json& values, std::string_view key);

    // Writes `object` to a new name.json.unreadable-<n> next to the file (used to keep
    // contents that a reader could not use). Returns its path, or nullopt (logged) on failure.
    std::optional<std::filesystem::path> KeepCopy(const nlohmann::json& object);

    // False after ReadWithRecovery met a file it could neither read nor set aside.
    [[nodiscard]] bool Writable() const { return _writable; }

    // Installs (or with an empty function removes) the crash seam for tests.
    void SetWriteHook(WriteHook hook) { _hook = std::move(hook); }

private:
    std::filesystem::path _path;
    WriteHook _hook;
    bool _writable = true;
};

}  // namespace engine
