#pragma once

// The registry behind the in-game debug options panel: named actions and float options,
// grouped by category.
//
//   int id = debugOptions.AddAction("Default", "Reset Game", 0, [this] { ResetSaveData(); });
//   debugOptions.AddFloatOption("Camera", "Scroll Speed", 0,
//       [this] { return _scrollSpeed; }, [this](float v) { _scrollSpeed = v; });
//   ...
//   debugOptions.Remove(id);  // when the owner goes away
//
// Entries are listed by category, then sort priority (lower first), then name (byte order).
// A name is unique within its category: adding an entry under an existing category and name
// replaces the old entry, which loses its id (a later Remove of the old id does nothing), so
// an owner created again simply registers again. Ids are positive and never reused.
//
// Lookups by name alone take the first entry of that name in listing order; the overloads with
// a category are exact. Calling an action may add or remove entries: the call works on a copy
// of the action, and any reference into Entries() is invalid afterwards (the panel should note
// the clicked id while drawing and invoke it afterwards). Main thread only; nothing throws.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class DebugEntryKind { Action, FloatOption };

struct DebugEntry {
    int id = 0;
    DebugEntryKind kind = DebugEntryKind::Action;
    std::string category;
    std::string name;
    int sortPriority = 0;
    std::function<void()> action;           // Action entries
    std::function<float()> getter;          // FloatOption entries
    std::function<void(float)> setter;      // FloatOption entries
};

class DebugOptions {
public:
    // Registers an action. Returns its id, or 0 (warning logged) when the name is empty or
    // the action is empty.
    int AddAction(std::string category, std::string name, int sortPriority, std::function<void()> action);
    // Registers a float option read and written through the two functions. Returns its id,
    // or 0 (warning logged) when the name is empty or either function is empty.
    int AddFloatOption(std::string category, std::string name, int sortPriority, std::function<float()> getter,
                       std::function<void(float)> setter);

    // Removes the entry with this id; false when there is none.
    bool Remove(int id);

    // Every entry in listing order. Invalidated by Add*, Remove and calls of actions.
    [[nodiscard]] const std::vector<DebugEntry>& Entries() const { return _entries; }

    // Runs the action; false when there is no action of that name (or id).
    bool InvokeAction(std::string_view name);
    bool InvokeAction(std::string_view category, std::string_view name);
    bool InvokeAction(int id);

    // The option's current value; nullopt when there is no float option of that name.
    [[nodiscard]] std::optional<float> GetFloat(std::string_view name) const;
    [[nodiscard]] std::optional<float> GetFloat(std::string_view category, std::string_view name) const;
    // Sets the option; false when there is no float option of that name (or id).
    bool SetFloat(std::string_view name, float value);
    bool SetFloat(std::string_view category, std::string_view name, float value);
    bool SetFloat(int id, float value);

private:
    int Add(DebugEntry entry);
    [[nodiscard]] const DebugEntry* FindByName(std::string_view name, DebugEntryKind kind) const;
    [[nodiscard]] const DebugEntry* FindExact(std::string_view category, std::string_view name,
                                              DebugEntryKind kind) const;
    [[nodiscard]] const DebugEntry* FindById(int id, DebugEntryKind kind) const;
    static bool Run(const DebugEntry* entry);
    static bool Assign(const DebugEntry* entry, float value);

    std::vector<DebugEntry> _entries;  // kept in listing order
    int _nextId = 1;
};

}  // namespace engine
