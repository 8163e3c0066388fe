/*
 * Formats into a fixed buffer before printing, so text beyond 511 characters is cut off.
 */
#include "NetLog.h"

#include <cstdarg>
#include <cstdio>

namespace netlib {

void logLine(const char* format, ...) {
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    std::fprintf(stderr, "netlib: %s\n", line);
}

} // namespace netlib
