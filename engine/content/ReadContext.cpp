/*
 * Gathers errors, ids and postponed work while one content file is read. The current path labels
 * each error; fix-ups queued during building run later through RunFixups, when FindId can also
 * reach objects registered after the reference was read.
 */
#include "engine/content/ReadContext.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"

namespace engine {

std::string ReadContext::Path() const {
    if (_path.empty()) return "/";
    std::string out;
    for (const auto& p : _path) {
        out += '/';
        out += p;
    }
    return out;
}

bool ReadContext::Fail(std::string_view message) {
    _errors.push_back(fmt::format("{}: {}: {}", _file, Path(), message));
    return false;
}

bool ReadContext::FailAt(std::string_view child, std::string_view message) {
    PathScope scope(*this, child);
    return Fail(message);
}

ReadContext::ReadContext(std::string file, AssetDatabase* assets) : _file(std::move(file)), _assets(assets) {}

// Defined here, where GameObject is complete, because destroying the discarded unique_ptrs needs
// the full type.
ReadContext::~ReadContext() = default;

void ReadContext::Discard(std::unique_ptr<GameObject> object) { _discarded.push_back(std::move(object)); }

bool ReadContext::RegisterId(const std::string& id, GameObject* object) {
    // emplace leaves an existing entry alone, so the first object keeps a duplicated id.
    if (!_ids.emplace(id, object).second) {
        return Fail(fmt::format("duplicate id \"{}\"", id));
    }
    return true;
}

GameObject* ReadContext::FindId(std::string_view id) const {
    auto it = _ids.find(std::string(id));
    return it == _ids.end() ? nullptr : it->second;
}

void ReadContext::Defer(std::function<bool(ReadContext&)> fixup) { _fixups.push_back({_path, std::move(fixup)}); }

bool ReadContext::RunFixups() {
    bool ok = true;
    auto saved = _path;
    for (auto& f : _fixups) {
        _path = f.path;
        // Called before testing ok, so one failure does not keep later fix-ups from running.
        ok = f.fn(*this) && ok;
    }
    _path = saved;
    _fixups.clear();
    return ok;
}

}  // namespace engine
