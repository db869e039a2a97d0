/*
 * Keeps debug actions and float options in one sorted list and runs them on request. Both Add
 * functions check their input, fill a DebugEntry and pass it to Add, which gives it an id and its
 * place in the order. The public calls first look an entry up by name, by category and name, or by
 * id, always together with the expected kind. The result, possibly null, then goes to Run or
 * Assign, or to the entry's getter, so a failed lookup becomes false or nullopt in one place.
 */
#include "engine/services/DebugOptions.h"

#include <algorithm>
#include <tuple>

#include "engine/services/Log.h"

namespace engine {
namespace {

// Compares the category first, then the priority, then the name: ("Camera", 5, "A") comes before
// ("Default", 0, "A"), and ("Camera", 0, "Z") before ("Camera", 5, "A"). Add relies on this order
// for its binary search, so the list must not be sorted any other way.
bool ListedBefore(const DebugEntry& a, const DebugEntry& b) {
    return std::tie(a.category, a.sortPriority, a.name) < std::tie(b.category, b.sortPriority, b.name);
}

}  // namespace

int DebugOptions::AddAction(std::string category, std::string name, int sortPriority, std::function<void()> action) {
    // An empty std::function throws when called, so it is refused here and the later calls need no
    // check. The 0 returned matches no entry, since ids start at 1.
    if (name.empty() || !action) {
        Log::Warning("Debug action \"{}\" in \"{}\" not added: it needs a name and an action.", name, category);
        return 0;
    }
    DebugEntry entry;
    entry.kind = DebugEntryKind::Action;
    entry.category = std::move(category);
    entry.name = std::move(name);
    entry.sortPriority = sortPriority;
    entry.action = std::move(action);
    return Add(std::move(entry));
}

int DebugOptions::AddFloatOption(std::string category, std::string name, int sortPriority,
                                 std::function<float()> getter, std::function<void(float)> setter) {
    if (name.empty() || !getter || !setter) {
        Log::Warning("Debug option \"{}\" in \"{}\" not added: it needs a name, a getter and a setter.", name,
                     category);
        return 0;
    }
    DebugEntry entry;
    entry.kind = DebugEntryKind::FloatOption;
    entry.category = std::move(category);
    entry.name = std::move(name);
    entry.sortPriority = sortPriority;
    entry.getter = std::move(getter);
    entry.setter = std::move(setter);
    return Add(std::move(entry));
}

// Replaces and inserts in one step. The kind is not compared, so a float option also replaces an
// action of the same category and name.
int DebugOptions::Add(DebugEntry entry) {
    const auto same = std::find_if(_entries.begin(), _entries.end(), [&](const DebugEntry& existing) {
        return existing.category == entry.category && existing.name == entry.name;
    });
    // Erasing comes first because the new entry may have another priority and so belong elsewhere
    // in the list. At most one entry can match, as each add keeps the pair of category and name
    // unique.
    if (same != _entries.end()) _entries.erase(same);

    entry.id = _nextId++;
    // Read out before the entry is moved into the list.
    const int id = entry.id;
    // With priorities 0 and 5 present in a category, a new entry of priority 2 goes between them,
    // so no full sort is needed.
    const auto position = std::upper_bound(_entries.begin(), _entries.end(), entry, ListedBefore);
    _entries.insert(position, std::move(entry));
    return id;
}

bool DebugOptions::Remove(int id) {
    const auto found =
        std::find_if(_entries.begin(), _entries.end(), [id](const DebugEntry& entry) { return entry.id == id; });
    if (found == _entries.end()) return false;
    _entries.erase(found);
    return true;
}

bool DebugOptions::InvokeAction(std::string_view name) { return Run(FindByName(name, DebugEntryKind::Action)); }

bool DebugOptions::InvokeAction(std::string_view category, std::string_view name) {
    return Run(FindExact(category, name, DebugEntryKind::Action));
}

bool DebugOptions::InvokeAction(int id) { return Run(FindById(id, DebugEntryKind::Action)); }

std::optional<float> DebugOptions::GetFloat(std::string_view name) const {
    const DebugEntry* entry = FindByName(name, DebugEntryKind::FloatOption);
    if (entry == nullptr) return std::nullopt;
    return entry->getter();
}

std::optional<float> DebugOptions::GetFloat(std::string_view category, std::string_view name) const {
    const DebugEntry* entry = FindExact(category, name, DebugEntryKind::FloatOption);
    if (entry == nullptr) return std::nullopt;
    return entry->getter();
}

bool DebugOptions::SetFloat(std::string_view name, float value) {
    return Assign(FindByName(name, DebugEntryKind::FloatOption), value);
}

bool DebugOptions::SetFloat(std::string_view category, std::string_view name, float value) {
    return Assign(FindExact(category, name, DebugEntryKind::FloatOption), value);
}

bool DebugOptions::SetFloat(int id, float value) { return Assign(FindById(id, DebugEntryKind::FloatOption), value); }

// The scan runs in listing order, which is what makes the first match well defined. The kind is
// part of the test, so an action called "Speed" in an earlier category does not hide a float
// option called "Speed" in a later one. The pointer returned points into the list and holds only
// until the list changes.
const DebugEntry* DebugOptions::FindByName(std::string_view name, DebugEntryKind kind) const {
    for (const DebugEntry& entry : _entries) {
        if (entry.kind == kind && entry.name == name) return &entry;
    }
    return nullptr;
}

const DebugEntry* DebugOptions::FindExact(std::string_view category, std::string_view name,
                                          DebugEntryKind kind) const {
    for (const DebugEntry& entry : _entries) {
        if (entry.kind == kind && entry.category == category && entry.name == name) return &entry;
    }
    return nullptr;
}

// An id that belongs to an entry of the other kind counts as not found, so SetFloat on an action's
// id returns false.
const DebugEntry* DebugOptions::FindById(int id, DebugEntryKind kind) const {
    for (const DebugEntry& entry : _entries) {
        if (entry.kind == kind && entry.id == id) return &entry;
    }
    return nullptr;
}

bool DebugOptions::Run(const DebugEntry* entry) {
    if (entry == nullptr) return false;
    // The action may add or remove entries, which would move the one it lives in.
    const std::function<void()> action = entry->action;
    action();
    return true;
}

bool DebugOptions::Assign(const DebugEntry* entry, float value) {
    if (entry == nullptr) return false;
    // Copied for the same reason as in Run: a setter that changes the list would otherwise destroy
    // or move the function while it runs.
    const std::function<void(float)> setter = entry->setter;
    setter(value);
    return true;
}

}  // namespace engine
