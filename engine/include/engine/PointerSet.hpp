#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

/// A set of addresses: the pause states of nodes, which come and go with every node that leaves the
/// stage and with every one that dies. An open-addressed table that keeps its room takes them without
/// allocating and in a few steps each, however many there are: a whole scene leaving the stage puts
/// hundreds in at once, which a sorted list takes with a move of its tail for each. The set is never
/// walked, so the order of its table is never seen.
template <class T> class PointerSet {
public:
    /// False when `item` was already in.
    bool insert(const T* item) {
        if (item == nullptr) {
            const bool added = !m_hasNull;
            m_hasNull = true;
            return added;
        }
        if ((m_count + 1) * 2 > m_slots.size())
            grow();
        std::size_t i = home(item);
        for (; m_slots[i] != nullptr; i = next(i)) {
            if (m_slots[i] == item)
                return false;
        }
        m_slots[i] = item;
        ++m_count;
        return true;
    }
    /// False when `item` was not in.
    bool erase(const T* item) {
        if (item == nullptr) {
            const bool removed = m_hasNull;
            m_hasNull = false;
            return removed;
        }
        if (m_count == 0)
            return false;
        std::size_t hole = home(item);
        for (; m_slots[hole] != item; hole = next(hole)) {
            if (m_slots[hole] == nullptr)
                return false;
        }
        // Close the gap: a later entry of the same run moves into the hole when the hole lies on its way
        // from its home slot, so that every entry stays reachable from its home without tombstones.
        for (std::size_t j = next(hole); m_slots[j] != nullptr; j = next(j)) {
            if (((j - home(m_slots[j])) & m_mask) >= ((j - hole) & m_mask)) {
                m_slots[hole] = m_slots[j];
                hole = j;
            }
        }
        m_slots[hole] = nullptr;
        --m_count;
        return true;
    }
    bool contains(const T* item) const {
        if (item == nullptr)
            return m_hasNull;
        if (m_count == 0)
            return false;
        for (std::size_t i = home(item);; i = next(i)) {
            if (m_slots[i] == item)
                return true;
            if (m_slots[i] == nullptr)
                return false;
        }
    }
    void clear() {
        if (m_count != 0)
            std::fill(m_slots.begin(), m_slots.end(), nullptr);
        m_count = 0;
        m_hasNull = false;
    }
    bool empty() const { return m_count == 0 && !m_hasNull; }

private:
    static constexpr std::size_t MIN_SLOTS = 16;

    // Multiplying by 2^64 / golden ratio spreads addresses that differ only in their low bits (blocks of
    // one size class sit a fixed step apart) over the whole table; the top bits make the slot.
    std::size_t home(const T* item) const {
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(item) * 0x9E3779B97F4A7C15ull) >>
                                        m_shift);
    }
    std::size_t next(std::size_t slot) const { return (slot + 1) & m_mask; }

    void grow() {
        std::vector<const T*> old(std::max(MIN_SLOTS, m_slots.size() * 2), nullptr);
        old.swap(m_slots);
        m_mask = m_slots.size() - 1;
        m_shift = 64;
        for (std::size_t size = m_slots.size(); size > 1; size >>= 1)
            --m_shift;
        for (const T* item : old) {
            if (item == nullptr)
                continue;
            std::size_t i = home(item);
            while (m_slots[i] != nullptr)
                i = next(i);
            m_slots[i] = item;
        }
    }

    std::vector<const T*> m_slots; // a power of two of them, at most half in use; null: free
    std::size_t m_count = 0;       // addresses in m_slots
    std::size_t m_mask = 0;
    unsigned m_shift = 64;
    bool m_hasNull = false; // null is a member, kept aside as it marks a free slot
};

} // namespace engine
