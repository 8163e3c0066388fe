/*
 * Compares the keys built for the server and for local use with exact strings, including how an
 * overlong one ends.
 */
#include "common/RankTableKey.h"

#include <gtest/gtest.h>

namespace {

TEST(RankTableKey, ServerKeysCarryTheGameIdAndFitTheKeyField) {
    struct Case {
        int game, mode, level;
        const char* tab;
        const char* key;
    };
    // "14_2_1_longerscore" has 18 characters and loses three, while "14_12_345_score" has exactly
    // 15 and stays whole. An empty table name leaves the last underscore.
    const Case cases[] = {
        {14, 3, 1, "score", "14_3_1_score"},          {14, 1, 1, "score", "14_1_1_score"},
        {14, 2, 1, "longerscore", "14_2_1_longersc"}, // cut to 15 characters
        {14, 12, 345, "score", "14_12_345_score"},    {-1, 0, 0, "", "-1_0_0_"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NetOperServerTableKey(c.game, c.mode, c.level, c.tab), c.key) << c.key;
    }
}

TEST(RankTableKey, LocalKeysHaveNoGameIdAndAreNotCut) {
    EXPECT_EQ(NetOperLocalTableKey(1, 1, "score"), "1_1_score");
    EXPECT_EQ(NetOperLocalTableKey(3, 1, "averyveryverylongname"), "3_1_averyveryverylongname");
}

} // namespace
