/*
 * Holds roundHalfAway to the results of std::lround, first on hand-picked floats and then on a
 * million random pairs from a fixed seed, so a failure repeats.
 */
#include "engine/Rounding.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace engine::test {
namespace {

// The library's rounding is the reference: halves, their neighbours on both sides, quarters, and floats
// of every size a long holds.
TEST(Rounding, RoundsAsTheLibraryDoes) {
    for (int k = -300; k <= 300; ++k) {
        const float half = static_cast<float>(k) + 0.5f;
        // For k = 2 this tries 2.5, the floats just below and above it, 2, 2.25 and 1.75; 2.5 must
        // give 3 and its lower neighbour 2.
        for (const float value :
             {half, std::nextafter(half, -1e9f), std::nextafter(half, 1e9f), static_cast<float>(k),
              static_cast<float>(k) + 0.25f, static_cast<float>(k) - 0.25f})
            ASSERT_EQ(roundHalfAway(value), std::lround(value)) << value;
    }
    // 0.49999997f is the float just below one half: adding 0.5f to it rounds up to 1, so a plain
    // add-and-truncate would fail here.
    for (const float value : {0.f, -0.f, 0.49999997f, -0.49999997f, 1e-30f, -1e-30f, 8388607.5f, 8388608.f,
                              16777217.f, 1e18f, -1e18f, 4.6e18f})
        EXPECT_EQ(roundHalfAway(value), std::lround(value)) << value;
    std::mt19937 random(18);
    std::uniform_real_distribution<float> wide(-1e7f, 1e7f);
    std::uniform_real_distribution<float> opacity(-1.f, 256.f);
    for (int i = 0; i < 1000000; ++i) {
        const float a = wide(random);
        const float b = opacity(random);
        ASSERT_EQ(roundHalfAway(a), std::lround(a)) << a;
        ASSERT_EQ(roundHalfAway(b), std::lround(b)) << b;
    }
}

} // namespace
} // namespace engine::test
