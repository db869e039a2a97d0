#pragma once

// One JSON object kept in one file: read within bounds and with recovery, written atomically.
//
// SaveStore and Preferences keep their contents in a JsonFile. For a file `<dir>/name.json`:
//   name.json                the current contents
//   name.json.tmp            the next contents while a write is in progress
//   name.json.bak            the contents before the last successful write
//   name.json.bak.tmp        the next backup while a write is in progress
//   name.json.unreadable-<n> a damaged file (or a copy of unreadable contents) set aside;
//                            n is the smallest free positive number. Never deleted by us.
//
// Write order: create name.json.tmp (a new file: nothing at that name is followed or reused),
// write and sync it; give the current name.json a second name name.json.bak.tmp (a hard link,
// or a synced copy where there are none) and rename that over name.json.bak; rename the tmp
// over name.json; sync the directory. Every step leaves a complete name.json (the new one or
// the one before) and, once a file was replaced, a complete backup, whatever the disk keeps
// of the steps not yet synced when the power goes.
//
// Reading refuses what is not a regular file (a symbolic link, a FIFO, a directory), more than
// the limits allow (see JsonReader.h), a key named twice, anything but an object, and what the
// check rejects. A refused file is set aside and the backup is read the same way; one log line
// says what happened. Leftover .tmp files of an interrupted write are removed first.
//
// No call throws: failures are logged (engine::Log) and reported through return values.
// Main thread only.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/services/FileSystem.h"
#include "engine/services/JsonReader.h"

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

// Decides whether a parsed object can be used: nullopt when it can, else the reason.
using ContentCheck = std::function<std::optional<std::string>(const nlohmann::json& object)>;

// How the last ReadWithRecovery went.
enum class ReadOutcome {
    Clean,       // the file was read, or there was none and no backup either
    FromBackup,  // the file was damaged or missing; the backup was read
    Lost,        // the file was damaged and no backup could be read: the contents start empty
};

class JsonFile {
public:
    // Names the file; touches nothing on disk. `fileSystem` must outlive the JsonFile.
    explicit JsonFile(std::filesystem::path path, FileSystem& fileSystem = FileSystem::Posix());

    [[nodiscard]] const std::filesystem::path& Path() const { return _path; }
    [[nodiscard]] std::filesystem::path TempPath() const;
    [[nodiscard]] std::filesystem::path BackupPath() const;

    void SetLimits(const JsonLimits& limits) { _limits = limits; }
    void SetCheck(ContentCheck check) { _check = std::move(check); }
    // A usable file without `key` is taken as damaged when the backup is usable and has it: a
    // file cut back to `{}` must not cost the record its backup still holds.
    void SetRequiredKey(std::string key) { _requiredKey = std::move(key); }

    // Reads the file and returns its object, an empty object when there is none.
    // A file that cannot be used is set aside (renamed to name.json.unreadable-<n>) and the
    // backup is read instead, then an empty object; one warning names the files. If a damaged
    // file cannot even be set aside, it is left alone, an empty object is returned and writes
    // are refused from then on (Writable() false) so that the unread data is never overwritten.
    [[nodiscard]] nlohmann::json ReadWithRecovery();
    [[nodiscard]] ReadOutcome Outcome() const { return _outcome; }

    // Reads the file once, with the same bounds and check, touching nothing: its object, or
    // nullopt with the reason in `error` (a missing file is a reason too). No backup is tried.
    [[nodiscard]] std::optional<nlohmann::json> ReadOnce(std::string& error) const;

    [[nodiscard]] FileSystem& Files() const { return _fs; }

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

    // Why the last Write failed, empty when it succeeded.
    [[nodiscard]] const std::string& LastWriteError() const { return _lastWriteError; }

    // False after ReadWithRecovery met a file it could neither read nor set aside.
    [[nodiscard]] bool Writable() const { return _writable; }

    // Installs (or with an empty function removes) the crash seam for tests.
    void SetWriteHook(WriteHook hook) { _hook = std::move(hook); }

private:
    struct Attempt;
    [[nodiscard]] Attempt ReadOne(const std::filesystem::path& path) const;
    [[nodiscard]] std::optional<std::filesystem::path> SetAside(const std::filesystem::path& path, std::string& error);
    [[nodiscard]] std::filesystem::path NextAsidePath(const std::filesystem::path& path);
    void RemoveLeftover(const std::filesystem::path& path);
    bool KeepBackup(std::string& error);
    bool WriteNewFile(const std::filesystem::path& path, std::string_view text, std::string& error);

    std::filesystem::path _path;
    FileSystem& _fs;
    JsonLimits _limits;
    ContentCheck _check;
    std::string _requiredKey;
    WriteHook _hook;
    bool _writable = true;
    std::string _lastWriteError;
    ReadOutcome _outcome = ReadOutcome::Clean;
};

}  // namespace engine
