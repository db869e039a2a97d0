#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace Velt::Game {

// A first-in first-out queue in one ring of slots. A pool's rotation takes from the front and
// puts back at the end on every spawn; a std::deque would allocate a block every few spawns as
// its front block empties and its back block fills, the ring never allocates while the number
// of entries stays within its room. The room doubles when a push finds the ring full.
//
// Index 0 is the front. PopFront resets the slot it frees, so what the entry held (a ref's
// liveness token) is let go at once. Pushing an entry of the queue itself (PushBack(Front()))
// is safe: the value is taken before the ring grows.
template <class T>
class RingQueue {
public:
    [[nodiscard]] bool Empty() const { return _count == 0; }
    [[nodiscard]] std::size_t Size() const { return _count; }
    // Slots held, used or not.
    [[nodiscard]] std::size_t Capacity() const { return _slots.size(); }

    // Valid only when not empty.
    [[nodiscard]] T& Front() { return _slots[_head]; }
    [[nodiscard]] const T& Front() const { return _slots[_head]; }
    // The entry `i` places behind the front; i < Size().
    [[nodiscard]] const T& operator[](std::size_t i) const { return _slots[(_head + i) % _slots.size()]; }

    void PushBack(T value) {
        if (_count == _slots.size()) Grow();
        _slots[(_head + _count) % _slots.size()] = std::move(value);
        ++_count;
    }
    // Valid only when not empty.
    void PopFront() {
        _slots[_head] = T();
        _head = (_head + 1) % _slots.size();
        --_count;
    }

private:
    void Grow() {
        std::vector<T> grown(std::max<std::size_t>(4, _slots.size() * 2));
        for (std::size_t i = 0; i < _count; ++i) grown[i] = std::move(_slots[(_head + i) % _slots.size()]);
        _slots = std::move(grown);
        _head = 0;
    }

    std::vector<T> _slots;
    std::size_t _head = 0;
    std::size_t _count = 0;
};

}  // namespace Velt::Game
