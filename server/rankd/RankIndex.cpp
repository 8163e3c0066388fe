/*
 * Keeps a sorted sequence of entries cut into chunks and answers position and count questions
 * about it. A lookup picks a chunk by binary search over m_lasts and then searches inside that
 * chunk, while m_tree converts between chunk numbers and positions. Each change must leave
 * m_chunks, m_lasts, m_size and m_tree in agreement before it returns. addToTree is enough while
 * the number of chunks stays the same; a chunk added or removed shifts the later ones, so the tree
 * is then rebuilt.
 */
#include "rankd/RankIndex.h"

#include <algorithm>
#include <limits>

namespace rankd {

void RankIndex::assign(std::vector<RankEntry> entries) {
    std::sort(entries.begin(), entries.end());
    m_chunks.clear();
    m_lasts.clear();
    m_size = static_cast<int64_t>(entries.size());
    for (size_t start = 0; start < entries.size(); start += kChunkTarget) {
        size_t end = std::min(entries.size(), start + kChunkTarget);
        std::vector<RankEntry> chunk;
        // A full chunk gets room for growth up to the split size, so the first inserts after a load do
        // not reallocate; a small table gets no more than it holds, or a store of many small tables
        // would reserve kilobytes for each.
        if (end - start == kChunkTarget)
            chunk.reserve(2 * kChunkTarget);
        chunk.assign(entries.begin() + static_cast<std::ptrdiff_t>(start),
                     entries.begin() + static_cast<std::ptrdiff_t>(end));
        m_lasts.push_back(chunk.back());
        m_chunks.push_back(std::move(chunk));
    }
    rebuildTree();
}

size_t RankIndex::chunkFor(const RankEntry& entry) const {
    // First chunk whose last entry does not sort before the entry.
    return static_cast<size_t>(std::lower_bound(m_lasts.begin(), m_lasts.end(), entry) - m_lasts.begin());
}

void RankIndex::insert(const RankEntry& entry) {
    if (m_chunks.empty()) {
        // Grown as it fills: most tables stay small.
        m_chunks.emplace_back();
        m_chunks.back().push_back(entry);
        m_lasts.push_back(entry);
        m_size = 1;
        rebuildTree();
        return;
    }
    // An entry that sorts after all others gets m_chunks.size() from chunkFor and is put into the
    // last chunk instead.
    size_t chunk = std::min(chunkFor(entry), m_chunks.size() - 1);
    std::vector<RankEntry>& c = m_chunks[chunk];
    c.insert(std::upper_bound(c.begin(), c.end(), entry), entry);
    ++m_size;
    if (c.size() >= 2 * kChunkTarget) {
        std::vector<RankEntry> upper;
        upper.reserve(2 * kChunkTarget);
        upper.assign(c.begin() + static_cast<std::ptrdiff_t>(kChunkTarget), c.end());
        c.resize(kChunkTarget);
        // At 1024 entries both halves hold 512. The lower half's last entry pushes the old one to
        // chunk + 1, where it is overwritten because the new entry may now end the upper half. c
        // must not be used after m_chunks.insert, which can move the chunks.
        m_lasts.insert(m_lasts.begin() + static_cast<std::ptrdiff_t>(chunk), c.back());
        m_lasts[chunk + 1] = upper.back();
        m_chunks.insert(m_chunks.begin() + static_cast<std::ptrdiff_t>(chunk) + 1, std::move(upper));
        rebuildTree();
    } else {
        m_lasts[chunk] = c.back();
        addToTree(chunk, 1);
    }
}

bool RankIndex::erase(const RankEntry& entry) {
    size_t chunk = chunkFor(entry);
    if (chunk == m_chunks.size())
        return false;
    std::vector<RankEntry>& c = m_chunks[chunk];
    auto it = std::lower_bound(c.begin(), c.end(), entry);
    if (it == c.end() || !(*it == entry))
        return false;
    c.erase(it);
    --m_size;
    // An empty chunk has no last entry to keep in m_lasts, so it cannot stay.
    if (c.empty()) {
        m_chunks.erase(m_chunks.begin() + static_cast<std::ptrdiff_t>(chunk));
        m_lasts.erase(m_lasts.begin() + static_cast<std::ptrdiff_t>(chunk));
        rebuildTree();
    } else {
        m_lasts[chunk] = c.back();
        addToTree(chunk, -1);
    }
    return true;
}

int64_t RankIndex::countBefore(const RankEntry& entry) const {
    size_t chunk = chunkFor(entry);
    if (chunk == m_chunks.size())
        return m_size;
    const std::vector<RankEntry>& c = m_chunks[chunk];
    return sizeBeforeChunk(chunk) + (std::lower_bound(c.begin(), c.end(), entry) - c.begin());
}

int64_t RankIndex::countKeyBelow(int64_t key) const {
    // The probe carries the smallest possible tie-breakers, so no entry with this key sorts before
    // it.
    return countBefore({key, std::numeric_limits<int64_t>::min(), std::numeric_limits<int32_t>::min()});
}

int64_t RankIndex::countKeyAtMost(int64_t key) const {
    // key + 1 would overflow here, and no entry can have a larger key.
    if (key == std::numeric_limits<int64_t>::max())
        return m_size;
    return countKeyBelow(key + 1);
}

void RankIndex::range(int64_t first, int64_t count, std::vector<RankEntry>& out) const {
    // Positions before 0 are cut off: first -3 with count 10 becomes first 0 with count 7.
    if (first < 0) {
        count += first;
        first = 0;
    }
    if (count <= 0 || first >= m_size)
        return;
    size_t chunk = 0;
    size_t offset = 0;
    locate(first, chunk, offset);
    while (count > 0 && chunk < m_chunks.size()) {
        const std::vector<RankEntry>& c = m_chunks[chunk];
        for (; offset < c.size() && count > 0; ++offset, --count)
            out.push_back(c[offset]);
        ++chunk;
        offset = 0;
    }
}

int64_t RankIndex::sizeBeforeChunk(size_t chunk) const {
    int64_t sum = 0;
    // Clearing the lowest set bit steps to the preceding block: chunk 6 adds m_tree[6] (chunks 4
    // and 5) and m_tree[4] (chunks 0 to 3).
    for (size_t i = chunk; i > 0; i &= i - 1)
        sum += m_tree[i];
    return sum;
}

void RankIndex::locate(int64_t position, size_t& chunk, size_t& offset) const {
    // Fenwick descent: the largest prefix of chunks whose total size is <= position.
    size_t index = 0;
    size_t step = 1;
    while (step * 2 <= m_chunks.size())
        step *= 2;
    int64_t remaining = position;
    // With chunk sizes 512, 300 and 400, position 900 takes m_tree[2] = 812, leaves 88 and rejects
    // m_tree[3] = 400: chunk 2, offset 88.
    for (; step > 0; step /= 2) {
        size_t next = index + step;
        if (next <= m_chunks.size() && m_tree[next] <= remaining) {
            index = next;
            remaining -= m_tree[next];
        }
    }
    chunk = index;
    offset = static_cast<size_t>(remaining);
}

void RankIndex::rebuildTree() {
    m_tree.assign(m_chunks.size() + 1, 0);
    for (size_t i = 1; i <= m_chunks.size(); ++i) {
        m_tree[i] += static_cast<int64_t>(m_chunks[i - 1].size());
        // Adding the lowest set bit leads from 5 to 6 and from 6 to 8. A node is complete when it
        // is reached, since its contributors have smaller indexes.
        size_t parent = i + (i & (~i + 1));
        if (parent <= m_chunks.size())
            m_tree[parent] += m_tree[i];
    }
}

void RankIndex::addToTree(size_t chunk, int64_t delta) {
    for (size_t i = chunk + 1; i <= m_chunks.size(); i += i & (~i + 1))
        m_tree[i] += delta;
}

} // namespace rankd
