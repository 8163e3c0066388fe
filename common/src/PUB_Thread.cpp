/*
 * Passes thread start and exit on to the network library, and adds the broadcast and timed waits
 * of CPUB_Lock. The millisecond wait works out an absolute deadline and hands it to the other
 * overload.
 */
#include "common/PUB_Thread.h"

#include <cerrno>

PUB_thread_t PUB_CreateThread(void* (*fn)(void*), void* arg, bool* running) {
    return DBT_CLIENT_LIB::PUB_CreateThread(fn, arg, running);
}

int PUB_ExitThread(PUB_thread_t* handle, bool* running) {
    return DBT_CLIENT_LIB::PUB_ExitThread(handle, running);
}

void CPUB_Lock::CondBroadcast() {
    pthread_cond_broadcast(&m_cond);
}

int CPUB_Lock::CondTimedWait(unsigned long ms, timespec* deadline) {
    timespec until{};
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_sec += static_cast<time_t>(ms / 1000);
    // For example, 1500 ms from 10.7 s gives 11 s and 1200000000 ns, carried below to 12.2 s.
    until.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    // Keep the nanoseconds below one second, or the wait fails at once with EINVAL.
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    if (deadline != nullptr) {
        *deadline = until;
    }
    return CondTimedWait(&until);
}

int CPUB_Lock::CondTimedWait(const timespec* deadline) {
    // The calling thread must hold m_mutex; it is released while waiting and held again on return,
    // even after ETIMEDOUT.
    return pthread_cond_timedwait(&m_cond, &m_mutex, deadline);
}
