/*
 * Wraps POSIX threads, recursive mutexes, condition variables and semaphores. A thread is stopped
 * by cooperation: PUB_ExitThread clears the shared running flag and then waits for the thread
 * function to return.
 */
#include "netlib/PUB_Thread.h"

#include <cerrno>

namespace DBT_CLIENT_LIB {

PUB_thread_t PUB_CreateThread(void* (*fn)(void*), void* arg, bool* running) {
    // Set before the thread starts, so that the thread cannot find the flag still false.
    if (running != nullptr) {
        *running = true;
    }
    pthread_t thread{};
    const int error = pthread_create(&thread, nullptr, fn, arg);
    if (error != 0) {
        if (running != nullptr) {
            *running = false;
        }
        // pthread_create returns its error code, so it is copied to errno for callers who look
        // there. A result of 0 means no thread.
        errno = error;
        return 0;
    }
    return thread;
}

// Blocks until the thread function has returned. The handle is zeroed after the join, so a second
// call returns 0 without joining again.
int PUB_ExitThread(PUB_thread_t* handle, bool* running) {
    if (handle == nullptr || *handle == 0) {
        return 0;
    }
    if (running != nullptr) {
        *running = false;
    }
    const int result = pthread_join(*handle, nullptr);
    *handle = 0;
    return result;
}

CPUB_Lock::CPUB_Lock() {
    PUB_InitLock(&m_mutex);
    pthread_cond_init(&m_cond, nullptr);
}

CPUB_Lock::~CPUB_Lock() {
    pthread_cond_destroy(&m_cond);
    PUB_DestroyLock(&m_mutex);
}

void CPUB_Lock::Lock() {
    pthread_mutex_lock(&m_mutex);
}

void CPUB_Lock::UnLock() {
    pthread_mutex_unlock(&m_mutex);
}

int CPUB_Lock::TryLock() {
    return pthread_mutex_trylock(&m_mutex) == 0 ? 0 : -1;
}

int CPUB_Lock::TimeLock(int /*ms*/) {
    return 0;
}

// The caller must hold the lock exactly once, as the wait does not fully free a recursive mutex
// held deeper. Wake-ups can be spurious, so the awaited condition must be checked again in a loop.
void CPUB_Lock::CondWait() {
    pthread_cond_wait(&m_cond, &m_mutex);
}

void CPUB_Lock::CondSignal() {
    pthread_cond_signal(&m_cond);
}

// Recursive, so a thread may lock again what it already holds, but it must unlock as many times.
void PUB_InitLock(pthread_mutex_t* mutex) {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

void PUB_DestroyLock(pthread_mutex_t* mutex) {
    pthread_mutex_destroy(mutex);
}

// Holds the mutex for the life of this object, so the mutex must outlive it.
CPUB_LockAction::CPUB_LockAction(pthread_mutex_t* mutex) : m_pMutex(mutex) {
    pthread_mutex_lock(m_pMutex);
}

CPUB_LockAction::~CPUB_LockAction() {
    pthread_mutex_unlock(m_pMutex);
}

CPUB_Sem::CPUB_Sem() {
    // Starts at 0, so Wait blocks until a Post. A Post that comes first is counted and not lost.
    sem_init(&m_sem, 0, 0);
}

CPUB_Sem::~CPUB_Sem() {
    sem_destroy(&m_sem);
}

void CPUB_Sem::Wait() {
    // A signal may interrupt the wait without a post; only a post ends it.
    while (sem_wait(&m_sem) != 0 && errno == EINTR) {
    }
}

void CPUB_Sem::Post() {
    sem_post(&m_sem);
}

} // namespace DBT_CLIENT_LIB
