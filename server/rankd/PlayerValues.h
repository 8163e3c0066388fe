#pragma once

// The value each player holds in one ranking table and when it was reached, by user id: what a rank
// query needs to find the player's entry in the table's index without asking SQLite.
//
// An open-addressing table with linear probing, kept at most three quarters full: a lookup on a table
// of a million players touches one or two cache lines, and a player costs 21 to 43 bytes. User ids are
// positive, so 0 marks a free slot. Players leave a table only when the change that brought them in is
// undone, so removal shifts the entries after it back instead of leaving markers for later lookups to
// walk over.

#include <cstdint>
#include <optional>
#include <vector>

namespace rankd {

class PlayerValues {
public:
    struct Held {
        int32_t value = 0;
        int64_t reachedSeq = 0;
    };

    // Room for this many players without growing.
    void reserve(size_t players);
    // Adds the player or replaces what they held. False (and nothing kept) for an id that is not positive.
    [[nodiscard]] bool put(int32_t userId, Held held);
    std::optional<Held> find(int32_t userId) const;
    // Takes the player out; nothing happens when they are not there.
    void erase(int32_t userId);
    size_t size() const { return m_size; }

private:
    struct Slot {
        int32_t userId = 0; // 0: free
        int32_t value = 0;
        int64_t reachedSeq = 0;
    };

    size_t home(int32_t userId) const;
    void grow(size_t capacity);

    std::vector<Slot> m_slots; // a power of two in size, or empty
    size_t m_size = 0;
};

} // namespace rankd
