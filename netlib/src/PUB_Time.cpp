/*
 * Provides sleeping, a millisecond tick from the monotonic clock, and a timeout test built on that
 * tick. The tick has 32 bits, so it wraps after about 49.7 days, and it is never 0.
 */
#include "netlib/PUB_Time.h"

#include "base/Log.h"

#include <cerrno>
#include <ctime>
#include <unistd.h>

namespace DBT_CLIENT_LIB {

void PUB_Sleep(unsigned ms) {
    // usleep may refuse a million microseconds or more, so whole seconds go to sleep: 2500 ms
    // becomes 2 seconds plus 500000 microseconds.
    unsigned seconds = ms / 1000;
    while (seconds > 0) {
        seconds = sleep(seconds); // what is left after an interruption
    }
    if (usleep(static_cast<useconds_t>(ms % 1000) * 1000) != 0) {
        if (errno == EINTR) {
            base::logError("the usleep Interrupted by a signal. pid = %d", static_cast<int>(getpid()));
        } else if (errno == EINVAL) {
            base::logError("the usleep param is not smaller than 1000000");
        }
    }
}

std::uint32_t PUB_ReadTickUnder(CPUB_Lock& tickLock) {
    tickLock.Lock();
    std::uint32_t tick = 0;
    for (;;) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        tick = static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                                          static_cast<std::uint64_t>(now.tv_nsec) / 1000000u);
        if (tick != 0) {
            break;
        }
        // Waits until the clock has moved past the one millisecond per wrap that would read as 0.
        usleep(10 * 1000);
    }
    tickLock.UnLock();
    return tick;
}

std::uint32_t GetTickCount() {
    // Made once and never destroyed: the ranking worker may read the tick while the process ends.
    static CPUB_Lock& tickLock = *new CPUB_Lock;
    return PUB_ReadTickUnder(tickLock);
}

bool PUB_IsTimeOut(unsigned long start, unsigned long limit, unsigned long* now) {
    const std::uint32_t tick = GetTickCount();
    if (now != nullptr) {
        *now = tick;
    }
    // The 32-bit subtraction stays right across a wrap: start 4294967290 and tick 10 give 16 ms. A
    // limit of 0 has always expired.
    return static_cast<std::uint32_t>(tick - static_cast<std::uint32_t>(start)) >= limit;
}

} // namespace DBT_CLIENT_LIB
