// The per-table map from player to value against a std::map, through enough players to grow it many
// times and removals that shift the runs of colliding entries back, with ids that collide in its low bits.
#include "rankd/PlayerValues.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>

namespace rankd {
namespace {

TEST(PlayerValues, MatchesAMapThroughGrowthReplacementAndRemoval) {
    srand48(5);
    PlayerValues values;
    std::map<int32_t, PlayerValues::Held> model;
    for (int i = 0; i < 20000; ++i) {
        // Mostly new players, some replaced; ids in runs and strides, as the users table and a
        // hostile mix would give.
        int32_t id = i % 3 == 0 ? static_cast<int32_t>(1 + lrand48() % 5000) : 1 + i * 1024;
        PlayerValues::Held held{static_cast<int32_t>(lrand48() % 100) - 50, i + 1};
        ASSERT_TRUE(values.put(id, held));
        model[id] = held;
    }
    ASSERT_EQ(values.size(), model.size());
    for (const auto& [id, held] : model) {
        std::optional<PlayerValues::Held> found = values.find(id);
        ASSERT_TRUE(found) << id;
        EXPECT_EQ(found->value, held.value);
        EXPECT_EQ(found->reachedSeq, held.reachedSeq);
    }
    for (int32_t absent : {2, 1023, 1 + 20000 * 1024, 0x7FFFFFFF})
        EXPECT_EQ(values.find(absent).has_value(), model.count(absent) == 1) << absent;

    // Taking players out, in random order and with ids never put, leaves every other one reachable.
    for (int i = 0; i < 15000; ++i) {
        int32_t id = i % 4 == 0 ? static_cast<int32_t>(1 + lrand48() % 5000) : 1 + (lrand48() % 20000) * 1024;
        values.erase(id);
        model.erase(id);
        if (i % 1000 == 0) {
            ASSERT_EQ(values.size(), model.size());
            for (const auto& [kept, held] : model) {
                std::optional<PlayerValues::Held> found = values.find(kept);
                ASSERT_TRUE(found) << kept << " after " << i;
                EXPECT_EQ(found->reachedSeq, held.reachedSeq);
            }
        }
        EXPECT_FALSE(values.find(id)) << id;
    }
    ASSERT_TRUE(values.put(5, {1, 2}));
    EXPECT_EQ(values.find(5)->reachedSeq, 2);
}

TEST(PlayerValues, IdsThatAreNotPositiveAreNeitherKeptNorFound) {
    PlayerValues values;
    EXPECT_FALSE(values.find(1));
    for (int32_t id : {0, -1, -2147483647 - 1}) {
        EXPECT_FALSE(values.put(id, {1, 1})) << id;
        EXPECT_FALSE(values.find(id)) << id;
    }
    EXPECT_EQ(values.size(), 0u);
    values.reserve(1000);
    ASSERT_TRUE(values.put(7, {3, 4}));
    EXPECT_EQ(values.find(7)->value, 3);
    EXPECT_FALSE(values.find(8));
}

} // namespace
} // namespace rankd
