#include "engine/services/JsonFile.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/services/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

enum class ReadState { Missing, Read, Failed };

struct ReadResult {
    ReadState state = ReadState::Missing;
    std::string text;
    std::string error;
};

std::string ErrnoText(std::string_view what) { return fmt::format("{}: {}", what, std::strerror(errno)); }

ReadResult ReadText(const fs::path& path) {
    ReadResult result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return result;
        result.state = ReadState::Failed;
        result.error = ErrnoText("cannot open");
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && !S_ISREG(info.st_mode)) {
        ::close(fd);
        result.state = ReadState::Failed;
        result.error = "not a regular file";
        return result;
    }
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            result.state = ReadState::Failed;
            result.error = ErrnoText("cannot read");
            ::close(fd);
            return result;
        }
        result.text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    result.state = ReadState::Read;
    return result;
}

// The object in `text`, or nullopt with the reason in `reason`.
std::optional<nlohmann::json> ParseObject(const std::string& text, std::string& reason) {
    nlohmann::json value;
    try {
        value = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        reason = e.what();
        return std::nullopt;
    }
    if (!value.is_object()) {
        reason = fmt::format("expected a JSON object, found {}", value.type_name());
        return std::nullopt;
    }
    return value;
}

// Writes `text` to a fresh `path` and forces it to disk.
bool WriteAndSync(const fs::path& path, std::string_view text, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = ErrnoText("cannot create");
        return false;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t count = ::write(fd, text.data() + done, text.size() - done);
        if (count < 0) {
            if (errno == EINTR) continue;
            error = ErrnoText("cannot write");
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(count);
    }
    if (::fsync(fd) != 0) {
        error = ErrnoText("cannot sync");
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        error = ErrnoText("cannot close");
        return false;
    }
    return true;
}

bool SyncDirectory(const fs::path& directory, std::string& error) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = ErrnoText("cannot open the directory");
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    if (!synced) error = ErrnoText("cannot sync the directory");
    ::close(fd);
    return synced;
}

fs::path Directory(const fs::path& path) {
    fs::path directory = path.parent_path();
    return directory.empty() ? fs::path(".") : directory;
}

// The first free `<path>.unreadable-<n>`.
fs::path NextAsidePath(const fs::path& path) {
    for (int n = 1;; ++n) {
        fs::path candidate = path;
        candidate += fmt::format(".unreadable-{}", n);
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
    }
}

// Renames `path` to the next free set-aside name.
std::optional<fs::path> SetAside(const fs::path& path, std::string& error) {
    fs::path aside = NextAsidePath(path);
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    return aside;
}

}  // namespace

JsonFile::JsonFile(std::filesystem::path path) : _path(std::move(path)) {}

std::filesystem::path JsonFile::TempPath() const {
    fs::path path = _path;
    path += ".tmp";
    return path;
}

std::filesystem::path JsonFile::BackupPath() const {
    fs::path path = _path;
    path += ".bak";
    return path;
}

nlohmann::json JsonFile::ReadWithRecovery() {
    std::string reason;
    const ReadResult current = ReadText(_path);
    if (current.state == ReadState::Read) {
        if (std::optional<nlohmann::json> object = ParseObject(current.text, reason)) return *object;
    } else if (current.state == ReadState::Failed) {
        reason = current.error;
    }

    if (current.state != ReadState::Missing) {
        std::string error;
        const std::optional<fs::path> aside = SetAside(_path, error);
        if (!aside) {
            Log::Error("{} cannot be read ({}) and cannot be set aside ({}); it is left as it is and "
                       "nothing will be written to it in this run.",
                       _path.string(), reason, error);
            _writable = false;
            return nlohmann::json::object();
        }
        Log::Warning("{} cannot be read ({}); it is set aside as {}.", _path.string(), reason, aside->string());
    }

    const fs::path backupPath = BackupPath();
    const ReadResult backup = ReadText(backupPath);
    if (backup.state == ReadState::Missing) {
        if (current.state != ReadState::Missing) {
            Log::Warning("There is no backup {}; starting with an empty store.", backupPath.string());
        }
        return nlohmann::json::object();
    }
    if (backup.state == ReadState::Read) {
        if (std::optional<nlohmann::json> object = ParseObject(backup.text, reason)) {
            if (current.state == ReadState::Missing) {
                Log::Warning("{} is missing; using the backup {}.", _path.string(), backupPath.string());
            } else {
                Log::Warning("Using the backup {}.", backupPath.string());
            }
            return *object;
        }
    } else {
        reason = backup.error;
    }

    std::string error;
    const std::optional<fs::path> aside = SetAside(backupPath, error);
    if (!aside) {
        Log::Error("The backup {} cannot be read ({}) and cannot be set aside ({}); starting with an "
                   "empty store that will not be written in this run.",
                   backupPath.string(), reason, error);
        _writable = false;
        return nlohmann::json::object();
    }
    Log::Warning("The backup {} cannot be read either ({}); it is set aside as {}; starting with an "
                 "empty store.",
                 backupPath.string(), reason, aside->string());
    return nlohmann::json::object();
}

bool JsonFile::WriteKey(nlohmann::json& values, std::string_view key, nlohmann::json value) {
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

bool JsonFile::EraseKey(nlohmann::json& values, std::string_view key) {
    auto found = values.find(key);
    if (found == values.end()) return true;
    nlohmann::json previous = std::move(*found);
    values.erase(found);
    if (Write(values)) return true;
    values[std::string(key)] = std::move(previous);
    return false;
}

bool JsonFile::Write(const nlohmann::json& object) {
    if (!_writable) {
        Log::Error("Not writing {}: the file found there could not be read or set aside.", _path.string());
        return false;
    }
    std::string text;
    try {
        text = object.dump(2);
    } catch (const nlohmann::json::exception& e) {
        Log::Error("Cannot write {}: {}", _path.string(), e.what());
        return false;
    }
    text.push_back('\n');

    const auto stopped = [this](WriteStep step) {
        if (!_hook || _hook(step)) return false;
        Log::Warning("Writing {} was stopped by the write hook.", _path.string());
        return true;
    };

    const fs::path tempPath = TempPath();
    std::string error;
    if (!WriteAndSync(tempPath, text, error)) {
        ::unlink(tempPath.c_str());
        Log::Error("Cannot write {}: {} ({}); the previous file is kept.", _path.string(), error, tempPath.string());
        return false;
    }
    if (stopped(WriteStep::TempFileSynced)) return false;

    std::error_code ec;
    if (fs::is_regular_file(_path, ec)) {
        const fs::path backupPath = BackupPath();
        if (::unlink(backupPath.c_str()) != 0 && errno != ENOENT) {
            Log::Warning("Cannot replace the backup {}: {}", backupPath.string(), std::strerror(errno));
        } else if (::link(_path.c_str(), backupPath.c_str()) != 0) {
            // No hard links here (some removable file systems): copy instead.
            fs::copy_file(_path, backupPath, fs::copy_options::overwrite_existing, ec);
            if (ec) Log::Warning("Cannot keep the backup {}: {}", backupPath.string(), ec.message());
        }
    }
    if (stopped(WriteStep::BackupKept)) return false;

    if (::rename(tempPath.c_str(), _path.c_str()) != 0) {
        error = ErrnoText("cannot rename");
        ::unlink(tempPath.c_str());
        Log::Error("Cannot write {}: {}; the previous file is kept.", _path.string(), error);
        return false;
    }
    if (stopped(WriteStep::Replaced)) return false;

    if (!SyncDirectory(Directory(_path), error)) {
        Log::Warning("{} is written but {}.", _path.string(), error);
    }
    return true;
}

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
    if (!WriteAndSync(copyPath, text, error)) {
        Log::Error("Cannot keep a copy of {} as {}: {}", _path.string(), copyPath.string(), error);
        return std::nullopt;
    }
    return copyPath;
}

}  // namespace engine
