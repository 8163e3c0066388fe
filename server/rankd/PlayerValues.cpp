#include "rankd/PlayerValues.h"

namespace rankd {
namespace {

bool tooFull(size_t size, size_t capacity) {
    return size * 4 > capacity * 3;
}

} // namespace

size_t PlayerValues::home(int32_t userId) const {
    // Fibonacci hashing: consecutive ids, which is what the users table hands out, land far apart, and
    // the high bits of the product are the well-mixed ones.
    const uint64_t mixed = static_cast<uint64_t>(static_cast<uint32_t>(userId)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(mixed >> 32) & (m_slots.size() - 1);
}

void PlayerValues::reserve(size_t players) {
    size_t capacity = m_slots.empty() ? 8 : m_slots.size();
    while (tooFull(players, capacity))
        capacity *= 2;
    if (capacity > m_slots.size())
        grow(capacity);
}

void PlayerValues::grow(size_t capacity) {
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(capacity, Slot{});
    for (const Slot& slot : old) {
        if (slot.userId == 0)
            continue;
        size_t at = home(slot.userId);
        while (m_slots[at].userId != 0)
            at = (at + 1) & (capacity - 1);
        m_slots[at] = slot;
    }
}

bool PlayerValues::put(int32_t userId, Held held) {
    if (userId <= 0)
        return false;
    if (m_slots.empty() || tooFull(m_size + 1, m_slots.size()))
        grow(m_slots.empty() ? 8 : m_slots.size() * 2);
    size_t at = home(userId);
    while (m_slots[at].userId != 0 && m_slots[at].userId != userId)
        at = (at + 1) & (m_slots.size() - 1);
    if (m_slots[at].userId == 0)
        ++m_size;
    m_slots[at] = {userId, held.value, held.reachedSeq};
    return true;
}

void PlayerValues::erase(int32_t userId) {
    if (userId <= 0 || m_slots.empty())
        return;
    const size_t mask = m_slots.size() - 1;
    size_t hole = home(userId);
    while (m_slots[hole].userId != userId) {
        if (m_slots[hole].userId == 0)
            return;
        hole = (hole + 1) & mask;
    }
    // Every entry after the hole up to the next free slot that may move back into it does, so that a
    // walk from any entry's home still reaches it without crossing a free slot.
    for (size_t at = (hole + 1) & mask; m_slots[at].userId != 0; at = (at + 1) & mask) {
        const size_t wanted = home(m_slots[at].userId);
        // The entry may fill the hole when its home is not in (hole, at], cyclically.
        const bool homeBetween =
            hole < at ? (wanted > hole && wanted <= at) : (wanted > hole || wanted <= at);
        if (!homeBetween) {
            m_slots[hole] = m_slots[at];
            hole = at;
        }
    }
    m_slots[hole] = Slot{};
    --m_size;
}

std::optional<PlayerValues::Held> PlayerValues::find(int32_t userId) const {
    if (userId <= 0 || m_slots.empty())
        return std::nullopt;
    // Never full, so the walk ends at a free slot at the latest.
    for (size_t at = home(userId);; at = (at + 1) & (m_slots.size() - 1)) {
        const Slot& slot = m_slots[at];
        if (slot.userId == userId)
            return Held{slot.value, slot.reachedSeq};
        if (slot.userId == 0)
            return std::nullopt;
    }
}

} // namespace rankd
