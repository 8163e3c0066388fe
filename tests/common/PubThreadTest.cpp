/*
 * Pins the lock's timed wait and the functions that start and join a thread. The caller locks
 * before waiting and unlocks after, and the wait gives the lock up in between, which lets another
 * thread broadcast.
 */
#include "common/PUB_Thread.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

TEST(PubLock, TimedWaitEndsAtTheDeadline) {
    CPUB_Lock lock;
    lock.Lock();
    const auto start = Clock::now();
    EXPECT_EQ(lock.CondTimedWait(150, nullptr), ETIMEDOUT);
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    lock.UnLock();
    // The lower bound leaves 10 ms for differences between the clocks; the upper one catches a
    // wait that overshoots.
    EXPECT_GE(waited, 140);
    EXPECT_LT(waited, 1000);
}

TEST(PubLock, TimedWaitOfTwoAndAHalfSecondsHasAWellFormedDeadline) {
    CPUB_Lock lock;
    std::atomic<bool> waiting{false};
    std::thread waker([&] {
        while (!waiting) {
            std::this_thread::yield();
        }
        lock.Lock(); // taken only once the waiter is inside the wait
        lock.CondBroadcast();
        lock.UnLock();
    });
    timespec before{};
    clock_gettime(CLOCK_REALTIME, &before);
    timespec deadline{};
    lock.Lock();
    // Set while the lock is held, so the waker cannot get past Lock until the wait releases it,
    // and the broadcast cannot come too early.
    waiting = true;
    // The half second adds 500000000 ns to the current fraction, which passes 1000000000 whenever
    // the clock is in the second half of a second and must then carry into tv_sec.
    const int result = lock.CondTimedWait(2500, &deadline);
    lock.UnLock();
    waker.join();
    // A malformed deadline would have failed at once with EINVAL instead of being woken.
    EXPECT_EQ(result, 0);
    EXPECT_LT(deadline.tv_nsec, 1000000000L);
    const double ahead = static_cast<double>(deadline.tv_sec - before.tv_sec) +
                         static_cast<double>(deadline.tv_nsec - before.tv_nsec) / 1e9;
    EXPECT_NEAR(ahead, 2.5, 0.2);
}

TEST(PubThread, TheGlobalFamilyStartsAndJoinsThreads) {
    // Static, because a lambda passed as a plain function pointer cannot capture a local.
    static std::atomic<int> ran{0};
    bool running = false;
    PUB_thread_t handle = PUB_CreateThread(
        [](void*) -> void* {
            ++ran;
            return nullptr;
        },
        nullptr, &running);
    ASSERT_NE(handle, 0u);
    // The join comes before the counter is read, so the thread has surely finished by then.
    EXPECT_EQ(PUB_ExitThread(&handle, &running), 0);
    EXPECT_EQ(handle, 0u);
    EXPECT_FALSE(running);
    EXPECT_EQ(ran.load(), 1);
}

} // namespace
