// The network library's thread and lock helpers (the DBT_CLIENT_LIB family).
#pragma once

#include <pthread.h>
#include <semaphore.h>

namespace DBT_CLIENT_LIB {

using PUB_thread_t = pthread_t;

// Sets *running true (when given) and starts fn(arg) on a new thread. On failure the handle is 0, the
// flag false and the start error is left in errno.
PUB_thread_t PUB_CreateThread(void* (*fn)(void*), void* arg, bool* running);

// With a handle of 0 does nothing and returns 0. Otherwise sets *running false (when given), waits for
// the thread to end, sets the handle to 0 and returns the join result.
int PUB_ExitThread(PUB_thread_t* handle, bool* running);

// A recursive mutex (the owning thread may lock it again) and a condition variable.
class CPUB_Lock {
public:
    CPUB_Lock();
    ~CPUB_Lock();
    CPUB_Lock(const CPUB_Lock&) = delete;
    CPUB_Lock& operator=(const CPUB_Lock&) = delete;

    void Lock();
    void UnLock();
    // 0 when the lock was taken, -1 otherwise.
    int TryLock();
    // Does nothing; returns 0.
    int TimeLock(int ms);
    // Waits on the condition; the caller holds the lock.
    void CondWait();
    void CondSignal();

protected:
    pthread_mutex_t m_mutex;
    pthread_cond_t m_cond;
};

// Creates a recursive mutex in place; destroys it.
void PUB_InitLock(pthread_mutex_t* mutex);
void PUB_DestroyLock(pthread_mutex_t* mutex);

// Locks the mutex for the lifetime of the object.
class CPUB_LockAction {
public:
    explicit CPUB_LockAction(pthread_mutex_t* mutex);
    ~CPUB_LockAction();
    CPUB_LockAction(const CPUB_LockAction&) = delete;
    CPUB_LockAction& operator=(const CPUB_LockAction&) = delete;

private:
    pthread_mutex_t* m_pMutex;
};

// A process-private counting semaphore starting at 0.
class CPUB_Sem {
public:
    CPUB_Sem();
    ~CPUB_Sem();
    CPUB_Sem(const CPUB_Sem&) = delete;
    CPUB_Sem& operator=(const CPUB_Sem&) = delete;

    // Decrements, blocking while the count is 0.
    void Wait();
    void Post();

private:
    sem_t m_sem;
};

} // namespace DBT_CLIENT_LIB
