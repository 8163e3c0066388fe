#pragma once

// DESIGN: one ranking table held in memory as an order-statistics structure, so that rank, count and
// range queries cost O(log n) instead of a scan of the stored rows.
//
// Entries are kept sorted in fixed-capacity chunks (a two-level sorted list). A Fenwick tree over the
// chunk sizes turns "how many entries come before chunk i" and "which chunk holds position p" into
// logarithmic walks. Inserting or erasing moves at most one chunk's worth of entries; a chunk that grows
// past twice its target size is split, an emptied one is dropped, and only then is the Fenwick tree
// rebuilt (linear in the number of chunks, which is n / 512). A bulk load sorts once and cuts the run
// into chunks, which is what start-up uses. The last entry of every chunk is also kept in one contiguous
// array: finding a chunk is then a binary search over memory that stays in cache, instead of one visit
// to a different chunk's storage per step.
//
// The index knows nothing about "higher is better": callers store a normalised key where a smaller key
// is always the better one (see RankEntry::normalisedKey).

#include <cstdint>
#include <span>
#include <vector>

namespace rankd {

// One ranked player in one table. Order: better (smaller) key first, then the earlier time the value was
// reached, then the smaller user id.
struct RankEntry {
    int64_t key = 0;
    int64_t reachedSeq = 0;
    int32_t userId = 0;

    // Higher-is-better tables rank the negated value so that smaller always means better.
    static int64_t normalisedKey(int32_t value, bool higherBetter) {
        return higherBetter ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
    }

    friend bool operator==(const RankEntry&, const RankEntry&) = default;
    friend bool operator<(const RankEntry& a, const RankEntry& b) {
        if (a.key != b.key)
            return a.key < b.key;
        if (a.reachedSeq != b.reachedSeq)
            return a.reachedSeq < b.reachedSeq;
        return a.userId < b.userId;
    }
};

class RankIndex {
public:
    // Replaces the contents with the given entries, in any order. Duplicates are the caller's fault.
    void assign(std::vector<RankEntry> entries);

    void insert(const RankEntry& entry);
    // Removes an entry equal to the given one; false when there is none.
    bool erase(const RankEntry& entry);

    int64_t size() const { return m_size; }

    // Number of entries that sort strictly before the given one. For an entry in the index this is its
    // zero-based position.
    int64_t countBefore(const RankEntry& entry) const;
    // Number of entries whose key is strictly smaller, and smaller or equal.
    int64_t countKeyBelow(int64_t key) const;
    int64_t countKeyAtMost(int64_t key) const;

    // Appends the entries at zero-based positions [first, first + count) that exist to out.
    void range(int64_t first, int64_t count, std::vector<RankEntry>& out) const;

private:
    static constexpr size_t kChunkTarget = 512;

    size_t chunkFor(const RankEntry& entry) const;
    int64_t sizeBeforeChunk(size_t chunk) const;
    void locate(int64_t position, size_t& chunk, size_t& offset) const;
    void rebuildTree();
    void addToTree(size_t chunk, int64_t delta);

    std::vector<std::vector<RankEntry>> m_chunks; // each sorted, non-empty; chunks in ascending order
    std::vector<RankEntry> m_lasts;               // m_lasts[i] == m_chunks[i].back()
    std::vector<int64_t> m_tree;                  // Fenwick tree over chunk sizes, 1-based
    int64_t m_size = 0;
};

} // namespace rankd
