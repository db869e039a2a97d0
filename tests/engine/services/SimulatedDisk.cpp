/*
 * Operations that count as steps go through Step first, which decides whether the power is still
 * on. Name operations then build a NameChange, apply it to the live names and append it to the
 * journal, while File writes into an inode that names and journal share. AfterPowerLoss replays
 * the front of that journal over the synced names with the same Apply, then copies the inodes into
 * a fresh disk. Kind, Read, Contents and Put skip Step, so they work even after the cut.
 */
#include "SimulatedDisk.h"

#include <random>
#include <utility>

namespace servicestest {

// Holds the inode, not the name, so writes keep reaching the same file after a rename or removal.
// The disk is held by reference and must outlive it.
class SimulatedDisk::File final : public engine::WritableFile {
public:
    File(SimulatedDisk& disk, std::shared_ptr<Inode> inode) : _disk(disk), _inode(std::move(inode)) {}

    bool Write(std::string_view data, std::string& error) override {
        if (!_disk.Step(error)) return false;
        _inode->data.append(data);
        return true;
    }
    bool Sync(std::string& error) override {
        if (!_disk.Step(error)) return false;
        _inode->synced = _inode->data;
        return true;
    }
    bool Close(std::string& error) override { return _disk.Step(error); }

private:
    SimulatedDisk& _disk;
    std::shared_ptr<Inode> _inode;
};

bool SimulatedDisk::Step(std::string& error) {
    ++_steps;
    // With the cut at 3, calls 1 and 2 pass and call 3 fails. The >= also catches a cut set at a
    // step already passed, and _dead is never reset.
    if (_cutAt && _steps >= *_cutAt) _dead = true;
    if (_dead) error = "the power is off";
    return !_dead;
}

void SimulatedDisk::Apply(Names& names, const NameChange& change) {
    switch (change.kind) {
        case NameChange::Kind::Create: names[change.to] = change.inode; break;
        case NameChange::Kind::Rename: {
            auto found = names.find(change.from);
            if (found == names.end()) break;
            // Erasing invalidates the iterator, so the inode is taken out first. Erasing before
            // inserting keeps a file that is renamed onto its own name.
            std::shared_ptr<Inode> inode = found->second;
            names.erase(found);
            names[change.to] = std::move(inode);
            break;
        }
        case NameChange::Kind::Link:
            if (auto found = names.find(change.from); found != names.end()) names[change.to] = found->second;
            break;
        case NameChange::Kind::Remove: names.erase(change.from); break;
    }
}

std::unique_ptr<SimulatedDisk> SimulatedDisk::AfterPowerLoss(std::size_t keptNameChanges, UnsyncedData data,
                                                             std::uint32_t seed) const {
    Names names = _syncedNames;
    // With a journal of create a, rename a to b, keeping 1 leaves a and keeping 2 leaves b; a
    // larger count keeps everything.
    for (std::size_t i = 0; i < keptNameChanges && i < _journal.size(); ++i) Apply(names, _journal[i]);

    // Names are visited in sorted order, so the same seed over the same files gives the same
    // garbage.
    std::mt19937 random(seed);
    auto disk = std::make_unique<SimulatedDisk>();
    std::map<const Inode*, std::shared_ptr<Inode>> copies;  // hard links stay one file
    for (const auto& [name, inode] : names) {
        std::shared_ptr<Inode>& copy = copies[inode.get()];
        if (!copy) {
            copy = std::make_shared<Inode>();
            switch (data) {
                case UnsyncedData::Dropped: copy->data = inode->synced; break;
                case UnsyncedData::Kept: copy->data = inode->data; break;
                case UnsyncedData::Garbled: {
                    copy->data = inode->data;
                    // Writes only append, so differing data is longer than the synced part, which
                    // stays whole: "abc" synced and "abcdef" written gives from = 3.
                    if (copy->data != inode->synced) {
                        // Unsynced blocks come back as whatever was on the platter.
                        const std::size_t from = inode->synced.size() < copy->data.size() ? inode->synced.size() : 0;
                        for (std::size_t i = from; i < copy->data.size(); ++i) {
                            if (random() % 3 == 0) copy->data[i] = static_cast<char>(random() % 256);
                        }
                        // The file may also end early: with from 3 and size 6 the new length is 3
                        // to 6, the + 1 letting the full length survive.
                        copy->data.resize(from + random() % (copy->data.size() - from + 1));
                    }
                    break;
                }
            }
            copy->synced = copy->data;
        }
        disk->_names[name] = copy;
    }
    disk->_syncedNames = disk->_names;
    return disk;
}

// Not journaled, so pending changes to the same name are replayed over it; put files in place
// before such changes.
void SimulatedDisk::Put(const std::filesystem::path& path, std::string text) {
    auto inode = std::make_shared<Inode>();
    inode->data = std::move(text);
    inode->synced = inode->data;
    _names[path.string()] = inode;
    _syncedNames[path.string()] = inode;
}

std::optional<std::string> SimulatedDisk::Contents(const std::filesystem::path& path) const {
    const auto found = _names.find(path.string());
    if (found == _names.end()) return std::nullopt;
    return found->second->data;
}

engine::FileKind SimulatedDisk::Kind(const std::filesystem::path& path) {
    return _names.contains(path.string()) ? engine::FileKind::Regular : engine::FileKind::Missing;
}

engine::FileRead SimulatedDisk::Read(const std::filesystem::path& path, std::size_t maxBytes) {
    engine::FileRead result;
    const auto found = _names.find(path.string());
    if (found == _names.end()) return result;
    if (found->second->data.size() > maxBytes) {
        result.state = engine::FileRead::State::Failed;
        result.error = "too large";
        return result;
    }
    result.state = engine::FileRead::State::Read;
    result.text = found->second->data;
    return result;
}

std::unique_ptr<engine::WritableFile> SimulatedDisk::Create(const std::filesystem::path& path, std::string& error) {
    if (!Step(error)) return nullptr;
    if (_names.contains(path.string())) {
        error = "exists";
        return nullptr;
    }
    NameChange change{NameChange::Kind::Create, {}, path.string(), std::make_shared<Inode>()};
    Apply(_names, change);
    // The file takes its inode before the change is moved into the journal, which leaves
    // change.inode empty.
    auto file = std::make_unique<File>(*this, change.inode);
    _journal.push_back(std::move(change));
    return file;
}

bool SimulatedDisk::Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) {
    if (!Step(error)) return false;
    if (!_names.contains(from.string())) {
        error = "no such file";
        return false;
    }
    NameChange change{NameChange::Kind::Rename, from.string(), to.string(), nullptr};
    Apply(_names, change);
    _journal.push_back(std::move(change));
    return true;
}

bool SimulatedDisk::Link(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) {
    if (!Step(error)) return false;
    if (!_names.contains(from.string()) || _names.contains(to.string())) {
        error = "cannot link";
        return false;
    }
    NameChange change{NameChange::Kind::Link, from.string(), to.string(), nullptr};
    Apply(_names, change);
    _journal.push_back(std::move(change));
    return true;
}

bool SimulatedDisk::Remove(const std::filesystem::path& path, std::string& error) {
    if (!Step(error)) return false;
    if (!_names.contains(path.string())) {
        error = "no such file";
        return false;
    }
    // Only the name goes; the inode lives on through other links, open files or the synced names.
    NameChange change{NameChange::Kind::Remove, path.string(), {}, nullptr};
    Apply(_names, change);
    _journal.push_back(std::move(change));
    return true;
}

bool SimulatedDisk::SyncDirectory(const std::filesystem::path& /*directory*/, std::string& error) {
    if (!Step(error)) return false;
    // Covers the names of all directories at once, but no file data. The journal must be cleared
    // with it, or AfterPowerLoss would apply the same changes twice.
    _syncedNames = _names;
    _journal.clear();
    return true;
}

}  // namespace servicestest
