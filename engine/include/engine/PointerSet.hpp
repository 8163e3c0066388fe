#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

namespace engine {

/// A set of addresses kept as a sorted list: the pause states of nodes come and go with every node that
/// leaves the stage, and a list that keeps its room takes them without allocating, where a hash set
/// allocates for each. The sets are small (the nodes off the stage but alive), so the moves of an
/// insertion cost little.
template <class T> class PointerSet {
public:
    /// False when `item` was already in.
    bool insert(const T* item) {
        auto it = position(item);
        if (it != m_items.end() && *it == item)
            return false;
        m_items.insert(it, item);
        return true;
    }
    /// False when `item` was not in.
    bool erase(const T* item) {
        auto it = position(item);
        if (it == m_items.end() || *it != item)
            return false;
        m_items.erase(it);
        return true;
    }
    bool contains(const T* item) const {
        return !m_items.empty() && std::binary_search(m_items.begin(), m_items.end(), item, std::less<>());
    }
    void clear() { m_items.clear(); }
    bool empty() const { return m_items.empty(); }

private:
    typename std::vector<const T*>::iterator position(const T* item) {
        return std::lower_bound(m_items.begin(), m_items.end(), item, std::less<>());
    }

    std::vector<const T*> m_items;
};

} // namespace engine
