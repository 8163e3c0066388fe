// Number helpers and the error print of the network library.
#pragma once

#include <cstdint>

namespace DBT_CLIENT_LIB {

// Rounds half away from zero. Values beyond the 64-bit range (and NaN) give the nearest limit (NaN: the
// lowest value) instead of the undefined result of a plain cast.
std::int64_t PUB_llround(double value);

// Writes value in base (2 to 10, digits "0"-"9") with a NUL; returns the characters written. Another
// base writes an empty text and returns 0. The buffer must hold the digits and the NUL.
int PUB_inttostr(char* text, unsigned long value, int base);

// Prints "FILE FUNCTION LINE " and the current system error message to the error output.
void PUB_PrintError(const char* file, const char* function, int line);

} // namespace DBT_CLIENT_LIB
