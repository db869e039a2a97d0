#pragma once

// A disk in memory that can lose power at any step of a write, for the file layer of the save
// store (engine::FileSystem).
//
// It keeps what a running program sees apart from what would survive a power cut: a file's
// data survives once the file is synced, a name (creation, rename, link, removal) once its
// directory is synced. CutPowerAtStep(n) makes the n-th changing call fail and every later
// one; AfterPowerLoss then builds the disk as found after the restart, for a choice of how
// many unsynced name changes made it (in the order they were made) and of what happened to
// unsynced data: dropped, garbled, or written out after all.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/FileSystem.h"

namespace servicestest {

enum class UnsyncedData { Dropped, Garbled, Kept };

class SimulatedDisk final : public engine::FileSystem {
public:
    // Changing calls made so far (creations, writes, syncs, closes, renames, links, removals).
    [[nodiscard]] int Steps() const { return _steps; }
    // The call that would be step `step` fails, and so does everything after it.
    void CutPowerAtStep(int step) { _cutAt = step; }
    [[nodiscard]] bool PowerLost() const { return _dead; }
    // Unsynced name changes, the most AfterPowerLoss can keep.
    [[nodiscard]] std::size_t PendingNameChanges() const { return _journal.size(); }

    // The disk after the restart: the synced names plus the first `keptNameChanges` unsynced
    // ones; every file's unsynced data as `data` says. `seed` picks the garbage.
    [[nodiscard]] std::unique_ptr<SimulatedDisk> AfterPowerLoss(std::size_t keptNameChanges, UnsyncedData data,
                                                                std::uint32_t seed) const;

    // Test access to the files as a running program sees them.
    void Put(const std::filesystem::path& path, std::string text);
    [[nodiscard]] std::optional<std::string> Contents(const std::filesystem::path& path) const;

    engine::FileKind Kind(const std::filesystem::path& path) override;
    engine::FileRead Read(const std::filesystem::path& path, std::size_t maxBytes) override;
    std::unique_ptr<engine::WritableFile> Create(const std::filesystem::path& path, std::string& error) override;
    bool Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) override;
    bool Link(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) override;
    bool Remove(const std::filesystem::path& path, std::string& error) override;
    bool SyncDirectory(const std::filesystem::path& directory, std::string& error) override;

private:
    struct Inode {
        std::string data;
        std::string synced;
    };
    using Names = std::map<std::string, std::shared_ptr<Inode>>;
    struct NameChange {
        enum class Kind { Create, Rename, Link, Remove } kind;
        std::string from;
        std::string to;
        std::shared_ptr<Inode> inode;  // for Create
    };
    class File;

    // False (with the error set) when this call is where the power goes, or after.
    bool Step(std::string& error);
    static void Apply(Names& names, const NameChange& change);

    Names _names;
    Names _syncedNames;
    std::vector<NameChange> _journal;
    int _steps = 0;
    std::optional<int> _cutAt;
    bool _dead = false;
};

}  // namespace servicestest
