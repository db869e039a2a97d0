/*
 * Stores one JSON object in a file with a backup beside it, so that an interrupted write leaves a
 * whole version to read. Write builds the new contents under a temporary name, keeps the current
 * file as the backup and then renames the new one into place. ReadWithRecovery goes the other way:
 * it clears leftovers, tries the file, then the backup, and moves unreadable files aside instead
 * of deleting them. If such a file cannot be moved, the store becomes read-only, and Write refuses
 * from then on. WriteKey and EraseKey change the caller's object and undo the change when Write
 * fails.
 */
#include "engine/services/JsonFile.h"

#include <string>

#include "engine/services/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Appends to the file name itself: "save.json" with ".tmp" becomes "save.json.tmp". The result
// stays in the same directory, which a rename needs in order to stay within one file system.
fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
    fs::path out = path;
    out += std::string(suffix);
    return out;
}

// A bare name such as "save.json" has an empty parent path, which cannot be opened; "." stands for
// the current directory.
fs::path Directory(const fs::path& path) {
    fs::path directory = path.parent_path();
    return directory.empty() ? fs::path(".") : directory;
}

}  // namespace

// The result of reading one candidate file. The object counts only when Usable, the reason only
// when Refused.
struct JsonFile::Attempt {
    enum class State { Missing, Usable, Refused };
    State state = State::Missing;
    nlohmann::json object;
    std::string reason;
};

JsonFile::JsonFile(std::filesystem::path path, FileSystem& fileSystem) : _path(std::move(path)), _fs(fileSystem) {}

std::filesystem::path JsonFile::TempPath() const { return WithSuffix(_path, ".tmp"); }

std::filesystem::path JsonFile::BackupPath() const { return WithSuffix(_path, ".bak"); }

// Reads and checks one file without changing anything on disk. The order goes from raw bytes to
// meaning: size and file type, JSON syntax, an object at the top, then the owner's own check.
JsonFile::Attempt JsonFile::ReadOne(const std::filesystem::path& path) const {
    Attempt attempt;
    FileRead read = _fs.Read(path, _limits.maxBytes);
    if (read.state == FileRead::State::Missing) return attempt;
    // Assumed from here on, so each early return below only has to supply a reason.
    attempt.state = Attempt::State::Refused;
    if (read.state == FileRead::State::Failed) {
        attempt.reason = std::move(read.error);
        return attempt;
    }
    std::optional<nlohmann::json> value = JsonReader::Parse(read.text, _limits, attempt.reason);
    if (!value) return attempt;
    if (!value->is_object()) {
        attempt.reason = fmt::format("expected a JSON object, found {}", value->type_name());
        return attempt;
    }
    // The check is optional, and it returns a reason to refuse or nothing to accept. It runs after
    // the object test, so it can rely on being given an object.
    if (_check) {
        if (std::optional<std::string> refused = _check(*value)) {
            attempt.reason = std::move(*refused);
            return attempt;
        }
    }
    attempt.state = Attempt::State::Usable;
    attempt.object = std::move(*value);
    return attempt;
}

// Tries the main file only: no backup, nothing set aside and no change to the recorded outcome.
// `error` is written only when nothing is returned.
std::optional<nlohmann::json> JsonFile::ReadOnce(std::string& error) const {
    Attempt attempt = ReadOne(_path);
    switch (attempt.state) {
        case Attempt::State::Usable: return std::move(attempt.object);
        case Attempt::State::Missing: error = "there is no such file"; break;
        case Attempt::State::Refused: error = std::move(attempt.reason); break;
    }
    return std::nullopt;
}

// Takes the lowest free number, so files set aside earlier are kept: with ".unreadable-1" and
// ".unreadable-2" present the result ends in ".unreadable-3".
std::filesystem::path JsonFile::NextAsidePath(const std::filesystem::path& path) {
    for (int n = 1;; ++n) {
        fs::path candidate = WithSuffix(path, fmt::format(".unreadable-{}", n));
        if (_fs.Kind(candidate) == FileKind::Missing) return candidate;
    }
}

// Renames instead of copying, so the contents survive and the original name becomes free. When the
// rename fails, the file is still at its old path.
std::optional<std::filesystem::path> JsonFile::SetAside(const std::filesystem::path& path, std::string& error) {
    fs::path aside = NextAsidePath(path);
    if (!_fs.Rename(path, aside, error)) return std::nullopt;
    return aside;
}

// A failure here is only a warning, because the next write tries to remove the same name again
// before it creates its own file.
void JsonFile::RemoveLeftover(const std::filesystem::path& path) {
    if (_fs.Kind(path) == FileKind::Missing) return;
    std::string error;
    if (_fs.Remove(path, error)) {
        Log::Info("Removed {}, left by an interrupted write.", path.string());
    } else {
        Log::Warning("Cannot remove {}, left by an interrupted write: {}", path.string(), error);
    }
}

// Returns an object in every case, possibly an empty one, and tells through _outcome how it was
// obtained. Clean also covers a first start, where neither the file nor a backup exists.
nlohmann::json JsonFile::ReadWithRecovery() {
    _outcome = ReadOutcome::Clean;
    RemoveLeftover(TempPath());
    // KeepBackup prepares the new backup under this name, so an interruption there can leave it
    // behind.
    RemoveLeftover(WithSuffix(BackupPath(), ".tmp"));

    Attempt current = ReadOne(_path);
    if (current.state == Attempt::State::Usable) {
        // A file that parses but lacks the required key may have lost its contents, so the backup
        // is asked before it is accepted.
        if (_requiredKey.empty() || current.object.contains(_requiredKey)) return std::move(current.object);
        const Attempt backup = ReadOne(BackupPath());
        // The backup is no better, so the current file is used as it is and stays in place.
        if (backup.state != Attempt::State::Usable || !backup.object.contains(_requiredKey)) {
            return std::move(current.object);
        }
        // From here the file is treated like an unreadable one: set aside first, then replaced by
        // the backup.
        current.state = Attempt::State::Refused;
        current.reason = fmt::format("it holds no \"{}\" while the backup does", _requiredKey);
    }

    // What happened to the file itself, as the start of the one line that tells it.
    std::string story;
    // The bad file has to leave its name before the store is used again. Otherwise the next Write
    // would keep it as the backup and so replace the good one.
    if (current.state == Attempt::State::Refused) {
        std::string error;
        const std::optional<fs::path> aside = SetAside(_path, error);
        if (!aside) {
            Log::Error("{} cannot be read ({}) and cannot be set aside ({}); it is left as it is and "
                       "nothing will be written to it in this run.",
                       _path.string(), current.reason, error);
            // Write checks this flag, so the file that could not be moved is not overwritten.
            _writable = false;
            _outcome = ReadOutcome::Lost;
            return nlohmann::json::object();
        }
        story = fmt::format("{} cannot be read ({}); it is set aside as {}", _path.string(), current.reason,
                            aside->string());
    } else {
        story = fmt::format("{} is missing", _path.string());
    }

    const fs::path backupPath = BackupPath();
    Attempt backup = ReadOne(backupPath);
    if (backup.state == Attempt::State::Usable) {
        Log::Warning("{}; using the backup {}.", story, backupPath.string());
        // The backup is not copied back here. The main file stays absent until the next Write,
        // which then finds nothing to back up and leaves this backup as it is.
        _outcome = ReadOutcome::FromBackup;
        return std::move(backup.object);
    }
    if (backup.state == Attempt::State::Missing) {
        // With the file missing as well, this is a new store: no warning, and the outcome stays
        // Clean.
        if (current.state == Attempt::State::Refused) {
            Log::Warning("{}; there is no backup {}, so the store starts empty.", story, backupPath.string());
            _outcome = ReadOutcome::Lost;
        }
        return nlohmann::json::object();
    }

    std::string error;
    const std::optional<fs::path> aside = SetAside(backupPath, error);
    _outcome = ReadOutcome::Lost;
    if (!aside) {
        Log::Error("{}; the backup {} cannot be read either ({}) and cannot be set aside ({}); starting with "
                   "an empty store that will not be written in this run.",
                   story, backupPath.string(), backup.reason, error);
        // The first write would leave this backup alone, but the one after it would replace it, so
        // writing is turned off altogether.
        _writable = false;
        return nlohmann::json::object();
    }
    Log::Warning("{}; the backup {} cannot be read either ({}); it is set aside as {}; the store starts empty.",
                 story, backupPath.string(), backup.reason, aside->string());
    return nlohmann::json::object();
}

// Changes the object in memory, writes the whole of it, and puts the old state back if Write
// returns false.
bool JsonFile::WriteKey(nlohmann::json& values, std::string_view key, nlohmann::json value) {
    // Empty means that the key was absent, which differs from a key holding null. The first is
    // undone by erasing, the second by restoring.
    std::optional<nlohmann::json> previous;
    if (auto found = values.find(key); found != values.end()) previous = std::move(*found);
    values[std::string(key)] = std::move(value);
    if (Write(values)) return true;
    if (previous) {
        values[std::string(key)] = std::move(*previous);
    } else {
        values.erase(std::string(key));
    }
    return false;
}

// An absent key counts as success and causes no write.
bool JsonFile::EraseKey(nlohmann::json& values, std::string_view key) {
    auto found = values.find(key);
    if (found == values.end()) return true;
    // Moved out before erase destroys the element, so that it can be put back.
    nlohmann::json previous = std::move(*found);
    values.erase(found);
    if (Write(values)) return true;
    values[std::string(key)] = std::move(previous);
    return false;
}

// Leaves either a complete, synced file at the path or, as far as removal succeeds, none. Syncing
// before the caller renames the file matters: otherwise a power cut could leave the final name on
// contents that never reached the disk.
bool JsonFile::WriteNewFile(const std::filesystem::path& path, std::string_view text, std::string& error) {
    // A name left over from an earlier run (or put there by someone) is removed, never written
    // through: Create refuses anything that exists, a symbolic link included.
    if (_fs.Kind(path) != FileKind::Missing && !_fs.Remove(path, error)) return false;
    std::unique_ptr<WritableFile> file = _fs.Create(path, error);
    if (!file) return false;
    if (!file->Write(text, error) || !file->Sync(error) || !file->Close(error)) {
        // A separate string keeps the first error, the one that explains the failure, from being
        // overwritten by the clean-up.
        std::string ignored;
        static_cast<void>(_fs.Remove(path, ignored));
        return false;
    }
    return true;
}

// Makes the current file the backup without a moment in which there is none. A hard link needs no
// copying, but link fails on an existing name, so it is made under a temporary name and then
// renamed over the old backup.
bool JsonFile::KeepBackup(std::string& error) {
    const fs::path next = WithSuffix(BackupPath(), ".tmp");
    // The name can exist even after a successful run: when the backup is already a link to the
    // current file, POSIX rename does nothing and leaves both names.
    if (_fs.Kind(next) != FileKind::Missing && !_fs.Remove(next, error)) return false;
    if (!_fs.Link(_path, next, error)) {
        // No hard links here (some removable file systems): a synced copy instead.
        FileRead current = _fs.Read(_path, _limits.maxBytes);
        if (current.state != FileRead::State::Read) {
            // Read sets no error text for a missing file, so one is supplied here.
            error = current.state == FileRead::State::Failed ? current.error : "the file went away";
            return false;
        }
        if (!WriteNewFile(next, current.text, error)) return false;
    }
    if (_fs.Rename(next, BackupPath(), error)) return true;
    std::string ignored;
    static_cast<void>(_fs.Remove(next, ignored));
    return false;
}

// Each step leaves a readable version behind. Until the rename the old file is in place, and after
// it the new one is, with the old contents in the backup. A failure before the rename returns
// false; a failed directory sync after it does not.
bool JsonFile::Write(const nlohmann::json& object) {
    _lastWriteError.clear();
    if (!_writable) {
        _lastWriteError = "the file found there could not be read or set aside";
        Log::Error("Not writing {}: the file found there could not be read or set aside.", _path.string());
        return false;
    }
    std::string text;
    try {
        // dump throws on strings that are not valid UTF-8. It runs before any file is touched, so
        // such an object changes nothing on disk.
        text = object.dump(2);
    } catch (const nlohmann::json::exception& e) {
        _lastWriteError = e.what();
        Log::Error("Cannot write {}: {}", _path.string(), e.what());
        return false;
    }
    text.push_back('\n');

    // The hook returns true to go on, and an unset hook stops nothing. A stop skips all clean-up,
    // so the disk is left as an interruption at that step would leave it.
    const auto stopped = [this](WriteStep step) {
        if (!_hook || _hook(step)) return false;
        _lastWriteError = "stopped by the write hook";
        Log::Warning("Writing {} was stopped by the write hook.", _path.string());
        return true;
    };

    const fs::path tempPath = TempPath();
    std::string error;
    if (!WriteNewFile(tempPath, text, error)) {
        _lastWriteError = error;
        Log::Error("Cannot write {}: {} ({}); the previous file is kept.", _path.string(), error, tempPath.string());
        return false;
    }
    if (stopped(WriteStep::TempFileSynced)) return false;

    // On a first write there is no file to keep, so this is skipped. It comes before the rename,
    // while the old contents still have their name.
    if (_fs.Kind(_path) == FileKind::Regular && !KeepBackup(error)) {
        // The old backup is still whole; the write goes on, with the older backup.
        Log::Warning("Cannot replace the backup {}: {}", BackupPath().string(), error);
    }
    if (stopped(WriteStep::BackupKept)) return false;

    // Replaces the file in one step. If the backup is a hard link, the old contents live on under
    // that name.
    if (!_fs.Rename(tempPath, _path, error)) {
        std::string ignored;
        static_cast<void>(_fs.Remove(tempPath, ignored));
        _lastWriteError = error;
        Log::Error("Cannot write {}: {}; the previous file is kept.", _path.string(), error);
        return false;
    }
    // A stop here returns false although the new contents are already in place.
    if (stopped(WriteStep::Replaced)) return false;

    // The contents are synced by now and only the rename itself may not be on disk yet, so a
    // failure is a warning and the write counts as done.
    if (!_fs.SyncDirectory(Directory(_path), error)) {
        Log::Warning("{} is written but {}.", _path.string(), error);
    }
    return true;
}

// Saves an object beside the main file under the next free ".unreadable-N" name. It does not look
// at _writable and leaves the file and its backup alone, so it also works when Write refuses.
std::optional<std::filesystem::path> JsonFile::KeepCopy(const nlohmann::json& object) {
    std::string text;
    try {
        text = object.dump(2);
    } catch (const nlohmann::json::exception& e) {
        Log::Error("Cannot keep a copy of {}: {}", _path.string(), e.what());
        return std::nullopt;
    }
    text.push_back('\n');
    const fs::path copyPath = NextAsidePath(_path);
    std::string error;
    if (!WriteNewFile(copyPath, text, error)) {
        Log::Error("Cannot keep a copy of {} as {}: {}", _path.string(), copyPath.string(), error);
        return std::nullopt;
    }
    return copyPath;
}

}  // namespace engine
