// The network library's sleep and tick helpers (the DBT_CLIENT_LIB family).
#pragma once

#include "netlib/PUB_Thread.h"

#include <cstdint>

namespace DBT_CLIENT_LIB {

// Sleeps the whole seconds (again after interruptions), then the remaining milliseconds. 0 only yields
// the processor.
void PUB_Sleep(unsigned ms);

// Milliseconds of the monotonic clock, wrapping at 2^32, never 0 (so that callers may use 0 to mean
// "no time recorded"). Safe from any thread.
std::uint32_t GetTickCount();

// True when at least limit milliseconds have passed since start, in wrapping 32-bit arithmetic. The tick
// read is stored through now when given.
bool PUB_IsTimeOut(unsigned long start, unsigned long limit, unsigned long* now);

// Reads the monotonic millisecond tick under the given lock, skipping a reading of exactly 0 by sleeping
// 10 ms and reading again. Both helper families build their tick on it, each with its own lock.
std::uint32_t PUB_ReadTickUnder(CPUB_Lock& tickLock);

} // namespace DBT_CLIENT_LIB
