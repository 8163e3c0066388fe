// Thread and lock helpers of the global PUB_ family; the network library's family serves underneath.
#pragma once

#include "netlib/PUB_Thread.h"

#include <ctime>

using PUB_thread_t = DBT_CLIENT_LIB::PUB_thread_t;

// Sets *running true (when given) and starts fn(arg); on failure the handle is 0, the flag false and
// the start error is left in errno.
PUB_thread_t PUB_CreateThread(void* (*fn)(void*), void* arg, bool* running);

// With a handle of 0 does nothing; else sets *running false (when given), waits for the thread, sets the
// handle to 0 and returns the join result.
int PUB_ExitThread(PUB_thread_t* handle, bool* running);

// A recursive mutex and a condition variable, with broadcast and timed waits on top of the network
// library's lock.
class CPUB_Lock : public DBT_CLIENT_LIB::CPUB_Lock {
public:
    // Wakes every waiter.
    void CondBroadcast();
    // Waits at most ms milliseconds (a wall-clock deadline of now + ms, also stored through deadline when
    // given). Returns 0 when woken, ETIMEDOUT when the deadline passed. The caller holds the lock.
    int CondTimedWait(unsigned long ms, timespec* deadline);
    // Waits until the given absolute wall-clock deadline.
    int CondTimedWait(const timespec* deadline);
};
