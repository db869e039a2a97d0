#pragma once

#include <cstddef>
#include <vector>

// Authored tables may be shorter than play reaches; these read them without going past the end.

// The entry at `index`, or null outside the list.
template <class T>
[[nodiscard]] const T* EntryAt(const std::vector<T>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? &list[static_cast<std::size_t>(index)] : nullptr;
}

// The entry at `index`, or `fallback` outside the list.
template <class T>
[[nodiscard]] T ValueAt(const std::vector<T>& list, int index, T fallback = T{}) {
    const T* entry = EntryAt(list, index);
    return entry != nullptr ? *entry : fallback;
}
