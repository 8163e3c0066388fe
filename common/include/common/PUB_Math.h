// Rounding, tolerant float comparison and random numbers (global PUB_ family).
#pragma once

// Half away from zero.
double PUB_round(double value);

// |a - b| < 0.04, and the comparisons built on it.
bool PUB_FloatEqual(float a, float b);
bool PUB_FloatLessOrEqual(float a, float b);
bool PUB_FloatGreaterOrEqual(float a, float b);

// The next non-negative 31-bit value of the process-wide 48-bit generator, which is seeded with the
// current time on the first call unless PUB_SeedRand came first.
long PUB_Rand();
// Seeds the process-wide generator (start-up and tests) so that PUB_Rand does not seed it again.
void PUB_SeedRand(long seed);
// lo + PUB_Rand() mod (hi - lo + 1); lo + PUB_Rand() when that span is 0.
int PUB_GetRandWithRange(unsigned long lo, unsigned long hi);
// lo + PUB_Rand() * 2^-31 * (hi - lo).
float PUB_GetRandWithRangeFloat(float lo, float hi);
