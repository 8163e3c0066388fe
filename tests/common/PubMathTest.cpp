/*
 * Pins the numeric helpers: rounding, float comparison with a tolerance, and random draws. The
 * draws come from the C library's drand48 family, whose state belongs to the whole process, so
 * each test that depends on a sequence seeds it first.
 */
#include "common/PUB_Math.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

TEST(PubRound, HalfAwayFromZero) {
    const double cases[][2] = {{2.5, 3.0}, {-2.5, -3.0}, {2.4, 2.0}, {-2.4, -2.0}, {0.0, 0.0}, {-0.5, -1.0}};
    for (const auto& c : cases) {
        EXPECT_EQ(PUB_round(c[0]), c[1]) << c[0];
    }
}

TEST(PubFloat, EqualWithinFourHundredths) {
    EXPECT_TRUE(PUB_FloatEqual(1.0f, 1.03f));
    EXPECT_FALSE(PUB_FloatEqual(1.0f, 1.05f));
    // 1.03 is above 1.0 but within the tolerance, so it counts as equal and passes; 1.05 below
    // does not.
    EXPECT_TRUE(PUB_FloatLessOrEqual(1.03f, 1.0f));
    EXPECT_TRUE(PUB_FloatLessOrEqual(0.5f, 1.0f));
    EXPECT_FALSE(PUB_FloatLessOrEqual(1.05f, 1.0f));
    EXPECT_TRUE(PUB_FloatGreaterOrEqual(0.97f, 1.0f));
    EXPECT_FALSE(PUB_FloatGreaterOrEqual(0.9f, 1.0f));
}

TEST(PubRand, ASeededGeneratorIsTheProcessWideOne) {
    PUB_SeedRand(1234);
    const long first = PUB_Rand();
    const long second = PUB_Rand();
    // The same seed replays the same sequence, so both draws must be taken before this line resets
    // the state.
    srand48(1234);
    EXPECT_EQ(first, lrand48());
    EXPECT_EQ(second, lrand48());
}

TEST(PubRand, RangesStayWithinTheirBounds) {
    PUB_SeedRand(99);
    for (int i = 0; i < 2000; ++i) {
        const int value = PUB_GetRandWithRange(3, 7);
        ASSERT_GE(value, 3);
        ASSERT_LE(value, 7);
        const float f = PUB_GetRandWithRangeFloat(-1.0f, 1.0f);
        // The integer range includes its upper bound, the float range stops short of it.
        ASSERT_GE(f, -1.0f);
        ASSERT_LT(f, 1.0f);
    }
    EXPECT_EQ(PUB_GetRandWithRange(5, 5), 5);
    // A span that wraps to 0 adds the raw draw.
    PUB_SeedRand(7);
    const int wrapped = PUB_GetRandWithRange(1, static_cast<unsigned long>(-1));
    srand48(7);
    EXPECT_EQ(wrapped, static_cast<int>(1 + lrand48()));
}

} // namespace
