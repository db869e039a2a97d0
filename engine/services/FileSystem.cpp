/*
 * Implements the file operations directly on POSIX calls, so that each open can carry the flags
 * that refuse links and existing files. PosixFileSystem holds no state; Create hands the caller a
 * PosixFile, which owns its descriptor until Close or destruction. Failures are turned into text
 * by ErrnoText, and IsDiskFull later recognises a lack of room from that same text. For a durable
 * new file a caller writes, syncs and closes it, and then syncs the directory that holds its name.
 */
#include "engine/services/FileSystem.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "engine/services/WebStorage.h"

namespace engine {
namespace {

// Shared by ErrnoText, which writes it, and IsDiskFull, which searches for it, so the two cannot
// drift apart.
constexpr std::string_view kDiskFull = "disk full";

// Takes the error number by value, so errno is captured before any formatting can change it.
// ENOSPC on a write gives "cannot write: disk full (...)" with the system's own text in the
// brackets.
std::string ErrnoText(std::string_view what, int error) {
    if (error == ENOSPC || error == EDQUOT || error == EFBIG) {
        return fmt::format("{}: {} ({})", what, kDiskFull, std::strerror(error));
    }
    return fmt::format("{}: {}", what, std::strerror(error));
}

// Owns one open descriptor; -1 means that it has been given up.
class PosixFile final : public WritableFile {
public:
    explicit PosixFile(int fd) : _fd(fd) {}
    ~PosixFile() override {
        if (_fd >= 0) ::close(_fd);
    }

    // write may accept fewer bytes than asked, so the loop goes on from `done`: of 10000 bytes, a
    // first count of 4096 leaves 5904 for the next call. Empty data succeeds without a call.
    bool Write(std::string_view data, std::string& error) override {
        std::size_t done = 0;
        while (done < data.size()) {
            const ssize_t count = ::write(_fd, data.data() + done, data.size() - done);
            if (count < 0) {
                // A signal arrived before anything was written; the same bytes are tried again.
                if (errno == EINTR) continue;
                error = ErrnoText("cannot write", errno);
                return false;
            }
            done += static_cast<std::size_t>(count);
        }
        return true;
    }

    bool Sync(std::string& error) override {
        if (::fsync(_fd) == 0) return true;
        error = ErrnoText("cannot sync", errno);
        return false;
    }

    bool Close(std::string& error) override {
        const int fd = _fd;
        // Cleared before the call so that the destructor does not close the same number again,
        // even when close reports an error. By then the number could belong to another file.
        _fd = -1;
        if (::close(fd) == 0) return true;
        error = ErrnoText("cannot close", errno);
        return false;
    }

private:
    int _fd;
};

class PosixFileSystem final : public FileSystem {
public:
    FileKind Kind(const std::filesystem::path& path) override {
        struct stat info {};
        // Only ENOENT counts as Missing. Any other failure, such as a folder that may not be
        // searched, gives Other, so an unknown state is not taken for a free name.
        if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT ? FileKind::Missing : FileKind::Other;
        return S_ISREG(info.st_mode) ? FileKind::Regular : FileKind::Other;
    }

    // Opens first and examines the open descriptor afterwards, so the checks and the reads concern
    // the same file even if the path is changed in between.
    FileRead Read(const std::filesystem::path& path, std::size_t maxBytes) override {
        FileRead result;
        // O_NONBLOCK: opening a FIFO must not wait for a writer.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            // The state starts as Missing, so an absent file is reported without an error text.
            if (errno == ENOENT) return result;
            result.state = FileRead::State::Failed;
            // O_NOFOLLOW makes open fail with ELOOP when the last part of the path is a symbolic
            // link.
            result.error = errno == ELOOP ? "a symbolic link, not a regular file" : ErrnoText("cannot open", errno);
            return result;
        }
        struct stat info {};
        // Opening a directory for reading succeeds, so directories are turned away here, along
        // with FIFOs and devices.
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            result.state = FileRead::State::Failed;
            result.error = "not a regular file";
            return result;
        }
        // Refuses a file that is already too long before reading any of it. With a limit of 100, a
        // size of 100 passes and 101 does not.
        if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
            ::close(fd);
            result.state = FileRead::State::Failed;
            result.error = fmt::format("{} bytes, more than the {} accepted", info.st_size, maxBytes);
            return result;
        }
        char buffer[16384];
        for (;;) {
            const ssize_t count = ::read(fd, buffer, sizeof buffer);
            if (count == 0) break;
            if (count < 0) {
                if (errno == EINTR) continue;
                result.state = FileRead::State::Failed;
                result.error = ErrnoText("cannot read", errno);
                ::close(fd);
                return result;
            }
            // The file may grow while it is read.
            if (result.text.size() + static_cast<std::size_t>(count) > maxBytes) {
                ::close(fd);
                result.state = FileRead::State::Failed;
                result.error = fmt::format("more than the {} bytes accepted", maxBytes);
                result.text.clear();
                return result;
            }
            result.text.append(buffer, static_cast<std::size_t>(count));
        }
        ::close(fd);
        result.state = FileRead::State::Read;
        return result;
    }

    std::unique_ptr<WritableFile> Create(const std::filesystem::path& path, std::string& error) override {
        // O_EXCL together with O_CREAT makes the check for an existing name and the creation a
        // single step, so nothing can slip in between.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            error = ErrnoText("cannot create", errno);
            return nullptr;
        }
        return std::make_unique<PosixFile>(fd);
    }

    bool Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) override {
        if (::rename(from.c_str(), to.c_str()) == 0) return true;
        error = ErrnoText("cannot rename", errno);
        return false;
    }

    bool Link(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) override {
        if (::link(from.c_str(), to.c_str()) == 0) return true;
        error = ErrnoText("cannot link", errno);
        return false;
    }

    bool Remove(const std::filesystem::path& path, std::string& error) override {
        if (::unlink(path.c_str()) == 0) return true;
        error = ErrnoText("cannot remove", errno);
        return false;
    }

    bool SyncDirectory(const std::filesystem::path& directory, std::string& error) override {
        // A directory is opened only for reading; that is enough for fsync, which takes a
        // descriptor and not a path.
        const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            error = ErrnoText("cannot open the directory", errno);
            return false;
        }
        const bool synced = ::fsync(fd) == 0;
        // The text is made before close, which could change errno.
        if (!synced) error = ErrnoText("cannot sync the directory", errno);
        ::close(fd);
        // The browser build keeps the folder in memory until it is flushed to the browser.
        WebStorage::Flush();
        return synced;
    }
};

}  // namespace

// Searches the whole text, so an error still matches after a caller has put it inside a longer
// message.
bool IsDiskFull(std::string_view error) { return error.find(kDiskFull) != std::string_view::npos; }

FileSystem& FileSystem::Posix() {
    // Built on the first call and shared by all callers.
    static PosixFileSystem posix;
    return posix;
}

}  // namespace engine
