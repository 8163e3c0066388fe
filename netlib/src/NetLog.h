// One line to the error output for a failure the network library reports itself.
#pragma once

namespace netlib {

void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace netlib
