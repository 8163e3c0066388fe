// The order-statistics index against a plain sorted vector, through enough random changes to split and
// drop chunks many times.
#include "rankd/RankIndex.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace rankd {
namespace {

// Each change goes to both the index and a plain vector kept in the order the index should have,
// so a position in the vector is the expected rank. A change made to only one of them makes the
// next expectSame fail.
class RankIndexModel : public ::testing::Test {
protected:
    void SetUp() override { srand48(8); }

    // Keys run from -25 to 24. The sequence number is new on each call, so no two entries are
    // equal and each has exactly one correct position in the model.
    RankEntry randomEntry() {
        // Few distinct keys, so that ties on the key (and the tie-breaks) are common.
        return {static_cast<int64_t>(lrand48() % 50) - 25, nextSeq++,
                static_cast<int32_t>(lrand48() % 100000)};
    }

    // The key probes run from -30 to 29, a little wider than the random keys, so some fall below
    // or above all of those and must count none or nearly all.
    void expectSame() {
        ASSERT_EQ(index.size(), static_cast<int64_t>(model.size()));
        for (int probe = 0; probe < 40; ++probe) {
            int64_t key = static_cast<int64_t>(lrand48() % 60) - 30;
            auto below =
                std::count_if(model.begin(), model.end(), [&](const RankEntry& e) { return e.key < key; });
            auto atMost =
                std::count_if(model.begin(), model.end(), [&](const RankEntry& e) { return e.key <= key; });
            EXPECT_EQ(index.countKeyBelow(key), below);
            EXPECT_EQ(index.countKeyAtMost(key), atMost);
        }
        // An empty model skips this loop, since the modulo below would divide by zero.
        for (int probe = 0; probe < 40 && !model.empty(); ++probe) {
            size_t at = static_cast<size_t>(lrand48()) % model.size();
            EXPECT_EQ(index.countBefore(model[at]), static_cast<int64_t>(at));
            std::vector<RankEntry> window;
            // Positions count from 0 and a window past the end is cut short: with 500 entries,
            // asking for 7 from position 497 gives 3.
            index.range(static_cast<int64_t>(at), 7, window);
            std::vector<RankEntry> expected(model.begin() + static_cast<std::ptrdiff_t>(at),
                                            model.begin() +
                                                static_cast<std::ptrdiff_t>(std::min(at + 7, model.size())));
            EXPECT_EQ(window, expected);
        }
    }

    RankIndex index;
    std::vector<RankEntry> model; // kept sorted
    int64_t nextSeq = 1;
};

TEST_F(RankIndexModel, MatchesSortedVectorThroughInsertsAndErases) {
    // Each round adds 2500 entries and removes 2000, so the index holds 500 after the first round,
    // peaks at 5000 and ends with 3000.
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 2500; ++i) {
            RankEntry entry = randomEntry();
            index.insert(entry);
            model.insert(std::upper_bound(model.begin(), model.end(), entry), entry);
        }
        expectSame();
        // Erase most of what is there, in random order, so that chunks empty out and disappear.
        for (int i = 0; i < 2000 && !model.empty(); ++i) {
            size_t at = static_cast<size_t>(lrand48()) % model.size();
            // The index goes first because model[at] is the entry to remove; once the vector has
            // closed the gap, that place holds another one.
            ASSERT_TRUE(index.erase(model[at]));
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
        }
        expectSame();
    }
}

TEST_F(RankIndexModel, BulkAssignSortsAndKeepsWorkingAfterwards) {
    std::vector<RankEntry> entries;
    entries.reserve(5000);
    for (int i = 0; i < 5000; ++i)
        entries.push_back(randomEntry());
    // The entries were made in sequence order, so without the shuffle equal keys would already
    // stand in their right order.
    std::shuffle(entries.begin(), entries.end(), std::default_random_engine(8));
    model = entries;
    std::sort(model.begin(), model.end());
    index.assign(entries);
    expectSame();
    // A key of -1000 sorts before all the others, so the front of the model is its sorted place.
    RankEntry best{-1000, nextSeq++, 1};
    index.insert(best);
    model.insert(model.begin(), best);
    expectSame();
}

TEST(RankIndex, TieBreaksAndMissingEntries) {
    RankIndex index;
    // Same key: the earlier sequence first; same key and sequence: the smaller user id first.
    index.insert({5, 20, 1});
    index.insert({5, 10, 9});
    index.insert({5, 10, 3});
    index.insert({-1, 30, 4});
    std::vector<RankEntry> all;
    index.range(0, 10, all);
    EXPECT_EQ(all, (std::vector<RankEntry>{{-1, 30, 4}, {5, 10, 3}, {5, 10, 9}, {5, 20, 1}}));

    // The key and sequence match stored entries but the user id lies between 3 and 9, so a match
    // on part of an entry must not remove a neighbour.
    EXPECT_FALSE(index.erase({5, 10, 4}));
    EXPECT_FALSE(index.erase({99, 1, 1}));
    EXPECT_EQ(index.size(), 4);

    std::vector<RankEntry> none;
    // Position 4 is just past the last of four entries, and a count of 0 asks for nothing; both
    // leave the output empty.
    index.range(4, 3, none);
    index.range(0, 0, none);
    EXPECT_TRUE(none.empty());

    RankIndex empty;
    EXPECT_EQ(empty.countKeyBelow(0), 0);
    EXPECT_EQ(empty.countBefore({1, 1, 1}), 0);
    EXPECT_FALSE(empty.erase({1, 1, 1}));
}

// Smaller keys sort first, so with true the larger value must get the smaller key. The extremes
// matter because the negation of INT32_MIN, 2147483648, does not fit in 32 bits.
TEST(RankIndex, NormalisedKeyPutsTheBetterValueFirstForBothOrders) {
    EXPECT_LT(RankEntry::normalisedKey(900, true), RankEntry::normalisedKey(100, true));
    EXPECT_LT(RankEntry::normalisedKey(100, false), RankEntry::normalisedKey(900, false));
    // The extremes of a 32-bit value do not overflow.
    EXPECT_LT(RankEntry::normalisedKey(INT32_MAX, true), RankEntry::normalisedKey(INT32_MIN, true));
    EXPECT_LT(RankEntry::normalisedKey(INT32_MIN, false), RankEntry::normalisedKey(INT32_MAX, false));
}

} // namespace
} // namespace rankd
