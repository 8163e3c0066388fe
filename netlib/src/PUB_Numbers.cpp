/*
 * Rounds doubles to 64-bit integers with clamping, writes unsigned numbers as digits, and prints
 * the current errno with its place in the code.
 */
#include "netlib/PUB_Numbers.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace DBT_CLIENT_LIB {

std::int64_t PUB_llround(double value) {
    const double rounded = std::round(value); // half away from zero
    // 2^63 is exactly representable; anything from it upwards does not fit.
    constexpr double limit = 9223372036854775808.0;
    // NaN gives the minimum. Exactly -2^63 fits and is converted normally.
    if (std::isnan(rounded) || rounded < -limit) {
        return std::numeric_limits<std::int64_t>::min();
    }
    if (rounded >= limit) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(rounded);
}

// text needs room for the digits and the terminator, up to 65 bytes for a 64-bit value in base 2.
// Bases outside 2 to 10 give an empty text and 0.
int PUB_inttostr(char* text, unsigned long value, int base) {
    if (base < 2 || base > 10) {
        text[0] = '\0';
        return 0;
    }
    char reversed[72];
    int count = 0;
    // Digits come out lowest first: 6 in base 2 gives 0, 1, 1, reversed below to "110". The body
    // runs once even for 0, which gives "0".
    do {
        reversed[count++] = static_cast<char>('0' + value % static_cast<unsigned long>(base));
        value /= static_cast<unsigned long>(base);
    } while (value != 0);
    for (int i = 0; i < count; ++i) {
        text[i] = reversed[count - 1 - i];
    }
    text[count] = '\0';
    return count;
}

void PUB_PrintError(const char* file, const char* function, int line) {
    char where[256];
    std::snprintf(where, sizeof where, "%s %s %d ", file, function, line);
    std::perror(where);
}

} // namespace DBT_CLIENT_LIB
