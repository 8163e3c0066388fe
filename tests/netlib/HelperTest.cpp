/*
 * Pins down the edge cases of the platform helpers: bit numbers out of range, rounding and
 * printing of numbers, tick arithmetic, and threads with their locks. The bit tests carry one
 * value through a series of sets and clears, so each expectation depends on the calls before it.
 * The thread tests probe a lock from a second thread, because the owner of a recursive lock would
 * get it again. Results from other threads are read after a join, except where a test checks that
 * a thread is still blocked.
 */
#include "netlib/PUB_Bits.h"
#include "netlib/PUB_Numbers.h"
#include "netlib/PUB_Thread.h"
#include "netlib/PUB_Time.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace DBT_CLIENT_LIB;

namespace {

TEST(DbtBits, Bits32TestSetAndClearOnlyBitsBelow32) {
    unsigned long value = 0;
    PUB_SetBit32(&value, 0);
    PUB_SetBit32(&value, 31);
    EXPECT_EQ(value, 0x80000001ul);
    EXPECT_TRUE(PUB_HasBit32(value, 31));
    EXPECT_FALSE(PUB_HasBit32(value, 30));
    // 32 and more (modulo 256) address no bit; 256 + 1 is bit 1 again.
    PUB_SetBit32(&value, 32);
    // -1 modulo 256 is 255, which is past bit 31 and so changes nothing.
    PUB_SetBit32(&value, -1);
    EXPECT_EQ(value, 0x80000001ul);
    EXPECT_FALSE(PUB_HasBit32(0xFFFFFFFFul, 32));
    PUB_SetBit32(&value, 257);
    EXPECT_EQ(value, 0x80000003ul);
    PUB_ClearBit32(&value, 31);
    PUB_ClearBit32(&value, 40);
    EXPECT_EQ(value, 0x3ul);
}

TEST(DbtBits, Bit32OfA64BitValueIsBit0OfTheHighWord) {
    std::uint64_t value = 0;
    EXPECT_TRUE(PUB_IsEmptyBit64(value));
    PUB_SetBit64(&value, 32);
    EXPECT_EQ(value >> 32, 1u);
    EXPECT_EQ(value & 0xFFFFFFFFu, 0u);
    EXPECT_TRUE(PUB_HasBit64(value, 32));
    EXPECT_FALSE(PUB_HasBit64(value, 0));
    PUB_SetBit64(&value, 63);
    PUB_SetBit64(&value, 64);
    // Bit 63 gives 0x80000000 and bit 32 gives 1 in the high word; the call with 64 added nothing.
    EXPECT_EQ(value, 0x8000000100000000ull);
    EXPECT_FALSE(PUB_HasBit64(~std::uint64_t{0}, 64));
    PUB_ClearBit64(&value, 32);
    PUB_ClearBit64(&value, 63);
    EXPECT_TRUE(PUB_IsEmptyBit64(value));
}

TEST(DbtNumbers, LlroundGoesHalfAwayFromZeroAndSaturatesOutOfRange) {
    EXPECT_EQ(PUB_llround(2.5), 3);
    EXPECT_EQ(PUB_llround(-2.5), -3);
    EXPECT_EQ(PUB_llround(2.4999), 2);
    // This is the largest double below 0.5. Adding 0.5 and truncating would give 1, because the
    // sum itself rounds up to 1.0.
    EXPECT_EQ(PUB_llround(0.49999999999999994), 0);
    EXPECT_EQ(PUB_llround(1e300), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(PUB_llround(-1e300), std::numeric_limits<std::int64_t>::min());
    // NaN gives the same result as a huge negative number, so a caller cannot tell the two apart.
    EXPECT_EQ(PUB_llround(std::nan("")), std::numeric_limits<std::int64_t>::min());
}

TEST(DbtNumbers, InttostrWritesDigitsAndCountsThem) {
    // Leaves room for 64 binary digits and the terminator.
    char text[72];
    EXPECT_EQ(PUB_inttostr(text, 0, 10), 1);
    EXPECT_STREQ(text, "0");
    EXPECT_EQ(PUB_inttostr(text, 4294967295ul, 10), 10);
    EXPECT_STREQ(text, "4294967295");
    EXPECT_EQ(PUB_inttostr(text, 5, 2), 3);
    EXPECT_STREQ(text, "101");
    // An unsupported base is reported as a count of 0 with an empty text, so the buffer is still a
    // valid string.
    EXPECT_EQ(PUB_inttostr(text, 5, 16), 0);
    EXPECT_STREQ(text, "");
}

TEST(DbtTime, TickIsNeverZeroAndTimeOutMeasuresAcrossTheWrap) {
    for (int i = 0; i < 1000; ++i) {
        ASSERT_NE(GetTickCount(), 0u);
    }
    unsigned long now = 0;
    // At least 100 ms have passed since this start, so reaching the limit exactly must already
    // count as timed out.
    EXPECT_TRUE(PUB_IsTimeOut(GetTickCount() - 100, 100, &now));
    EXPECT_NE(now, 0u);
    EXPECT_FALSE(PUB_IsTimeOut(GetTickCount(), 100000, nullptr));
    // A start just below the wrap still measures a small elapsed time, not a huge one.
    EXPECT_FALSE(PUB_IsTimeOut(static_cast<unsigned long>(GetTickCount()) + 5000, 0xFFFFFFFFul, nullptr));
}

TEST(DbtTime, SleepOfZeroOnlyYields) {
    const auto start = std::chrono::steady_clock::now();
    PUB_Sleep(0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(15));
}

TEST(DbtThread, ThreadRunsAndExitClearsHandleAndFlag) {
    // Static, because a lambda that becomes a plain function pointer cannot capture a local.
    static std::atomic<int> ran{0};
    bool running = false;
    PUB_thread_t handle = PUB_CreateThread(
        [](void*) -> void* {
            ++ran;
            return nullptr;
        },
        nullptr, &running);
    ASSERT_NE(handle, 0u);
    EXPECT_TRUE(running);
    EXPECT_EQ(PUB_ExitThread(&handle, &running), 0);
    EXPECT_EQ(handle, 0u);
    EXPECT_FALSE(running);
    // The count is certain here because PUB_ExitThread has waited for the thread to end.
    EXPECT_EQ(ran.load(), 1);
    EXPECT_EQ(PUB_ExitThread(&handle, &running), 0); // a cleared handle is left alone
}

TEST(DbtThread, LockIsRecursiveAndTryLockFailsFromAnotherThread) {
    CPUB_Lock lock;
    lock.Lock();
    EXPECT_EQ(lock.TryLock(), 0); // the owner may lock again
    // Starts at a value that differs from both expected results, 0 and -1.
    std::atomic<int> other{1};
    std::thread([&] { other = lock.TryLock(); }).join();
    EXPECT_EQ(other.load(), -1);
    // Lock and TryLock each took the lock once, so it takes two releases to free it for others.
    lock.UnLock();
    lock.UnLock();
    std::thread([&] {
        other = lock.TryLock();
        lock.UnLock();
    }).join();
    EXPECT_EQ(other.load(), 0);
}

TEST(DbtThread, SemaphoreWaitBlocksUntilPost) {
    CPUB_Sem sem;
    std::atomic<bool> passed{false};
    std::thread waiter([&] {
        sem.Wait();
        passed = true;
    });
    // Gives the waiter time to pass wrongly. A waiter that starts late cannot make the test fail.
    PUB_Sleep(30);
    EXPECT_FALSE(passed.load());
    sem.Post();
    waiter.join();
    EXPECT_TRUE(passed.load());
}

TEST(DbtThread, LockActionHoldsTheMutexForItsScope) {
    pthread_mutex_t mutex;
    PUB_InitLock(&mutex);
    {
        CPUB_LockAction hold(&mutex);
        int taken = 0;
        std::thread([&] {
            // Tried from another thread, so the result does not depend on whether the mutex is
            // recursive.
            taken = pthread_mutex_trylock(&mutex);
            if (taken == 0) {
                pthread_mutex_unlock(&mutex);
            }
        }).join();
        EXPECT_NE(taken, 0);
    }
    EXPECT_EQ(pthread_mutex_trylock(&mutex), 0);
    // The successful trylock above took the mutex, and destroying a locked mutex is undefined.
    pthread_mutex_unlock(&mutex);
    PUB_DestroyLock(&mutex);
}

} // namespace
