#pragma once

// The few file operations the save store and the preferences need, behind one interface so
// that a test can put a simulated disk under them and cut the power at any step.
//
// FileSystem::Posix() is the real one. Its promises, which every implementation keeps:
//   Read    never follows a symbolic link, never blocks (a FIFO or a device is refused as
//           "not a regular file"), and reads at most `maxBytes` (a longer file is refused).
//   Create  makes a new regular file only: it fails when anything is at the path, a symbolic
//           link included, so a write never lands in a file someone else put there.
//   Remove  removes a file or a link itself (never what a link points to), not a directory.
// Errors come back as text for the log; nothing here throws. Main thread only.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// True for the error text of a write that failed for want of room: a full disk, a full quota
// or the process's file size limit.
[[nodiscard]] bool IsDiskFull(std::string_view error);

// What is at a path, without following a symbolic link.
enum class FileKind { Missing, Regular, Other };

struct FileRead {
    enum class State { Missing, Read, Failed };
    State state = State::Missing;
    std::string text;   // the contents when Read
    std::string error;  // why not, when Failed
};

// A new file being written. Dropping it without Close closes it too.
class WritableFile {
public:
    virtual ~WritableFile() = default;
    virtual bool Write(std::string_view data, std::string& error) = 0;
    // Forces the written data to the disk.
    virtual bool Sync(std::string& error) = 0;
    virtual bool Close(std::string& error) = 0;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // The real file system (POSIX calls).
    [[nodiscard]] static FileSystem& Posix();

    [[nodiscard]] virtual FileKind Kind(const std::filesystem::path& path) = 0;
    [[nodiscard]] virtual FileRead Read(const std::filesystem::path& path, std::size_t maxBytes) = 0;
    [[nodiscard]] virtual std::unique_ptr<WritableFile> Create(const std::filesystem::path& path,
                                                               std::string& error) = 0;
    // Replaces `to` atomically (POSIX rename).
    virtual bool Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) = 0;
    // A second name for the file at `from`; fails where the disk has no hard links.
    virtual bool Link(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) = 0;
    virtual bool Remove(const std::filesystem::path& path, std::string& error) = 0;
    // Forces the names in `directory` (creations, renames, removals) to the disk.
    virtual bool SyncDirectory(const std::filesystem::path& directory, std::string& error) = 0;
};

}  // namespace engine
