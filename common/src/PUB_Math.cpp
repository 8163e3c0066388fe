/*
 * Rounding, float comparison with a tolerance of 0.04, and random numbers. The random functions
 * all draw through PUB_Rand, which seeds from the clock on first use unless PUB_SeedRand came
 * earlier.
 */
#include "common/PUB_Math.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace {
std::atomic<bool> g_randSeeded{false};
}

double PUB_round(double value) {
    // Halves go away from zero: 2.5 gives 3, -2.5 gives -3.
    return value > 0 ? std::floor(value + 0.5) : std::ceil(value - 0.5);
}

bool PUB_FloatEqual(float a, float b) {
    return std::fabs(a - b) < 0.04f;
}

bool PUB_FloatLessOrEqual(float a, float b) {
    return PUB_FloatEqual(a, b) || a < b;
}

bool PUB_FloatGreaterOrEqual(float a, float b) {
    return PUB_FloatEqual(a, b) || a > b;
}

long PUB_Rand() {
    if (!g_randSeeded.exchange(true)) {
        srand48(static_cast<long>(time(nullptr)));
    }
    return lrand48();
}

void PUB_SeedRand(long seed) {
    srand48(seed);
    g_randSeeded = true;
}

int PUB_GetRandWithRange(unsigned long lo, unsigned long hi) {
    // Both ends count, so 3 to 5 spans 3 values. The full unsigned range wraps to 0, which must
    // not reach the modulo.
    const unsigned long span = hi - lo + 1;
    const auto draw = static_cast<unsigned long>(PUB_Rand());
    return static_cast<int>(span == 0 ? lo + draw : lo + draw % span);
}

float PUB_GetRandWithRangeFloat(float lo, float hi) {
    return lo + static_cast<float>(static_cast<double>(PUB_Rand()) / 2147483648.0) * (hi - lo);
}
