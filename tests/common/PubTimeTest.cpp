/*
 * Pins the time helpers: converting between local time and text, measuring intervals, reading the
 * clock and sleeping. The conversions depend on the process's time zone, so their tests run in a
 * fixed one. The clock tests compare 32-bit counters by unsigned subtraction, which stays right
 * when a counter wraps.
 */
#include "common/PUB_Time.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace {

using Clock = std::chrono::steady_clock;

long long millisSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Runs the test body in a time zone with daylight saving, then restores the process's zone.
class InTimeZone : public ::testing::Test {
protected:
    void SetUp() override {
        const char* zone = std::getenv("TZ");
        // An unset TZ and an empty one mean different things to the C library, so which it was is
        // kept apart from the text.
        m_hadZone = zone != nullptr;
        m_zone = m_hadZone ? zone : "";
        // One hour ahead of UTC, and two from the last Sunday of March to the last Sunday of
        // October. The rule is spelled out, so no zone files are needed.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        // Makes the C library take up the changed variable.
        tzset();
    }
    void TearDown() override {
        if (m_hadZone) {
            setenv("TZ", m_zone.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool m_hadZone = false;
    std::string m_zone;
};

TEST_F(InTimeZone, StrToTmReadsBackWhatTmToStrWroteInSummerAndWinter) {
    const long now = PUB_GetCurrentTime();
    // Half a year apart, so that one of them lies on the other side of a daylight-saving change.
    for (long t : {now, now + 182L * 86400L, 1719835200L /* July */, 1735732800L /* January */}) {
        const std::string text = PUB_TmToStr(t, "%Y-%m-%d %H:%M:%S");
        // The text does not say whether summer time applied, so the reader must work it out from
        // the date; a wrong choice would be off by 3600 seconds.
        EXPECT_EQ(PUB_StrToTm(text.c_str(), "%d-%d-%d %d:%d:%d"), t) << text;
    }
    EXPECT_EQ(PUB_StrToTm("", "%d-%d-%d %d:%d:%d"), 0);
    EXPECT_EQ(PUB_StrToTm("no digits", "%d-%d-%d %d:%d:%d"), 0);
}

TEST_F(InTimeZone, TmToStrFormatsLocalTime) {
    // This moment is 12:00 UTC, one hour behind the winter time expected here.
    EXPECT_EQ(PUB_TmToStr(1735732800L, "%Y-%m-%d %H:%M:%S"), "2025-01-01 13:00:00");
}

TEST(PubIntervals, MeasureSecondsMillisecondsAndDays) {
    EXPECT_EQ(PUB_TimeIntervalMs(1000, 1090), 90);
    EXPECT_EQ(PUB_TimeIntervalMs(1090, 1000), -90);
    const timeval a{100, 900000};
    const timeval b{102, 100000};
    // From 100.9 s to 102.1 s is 1.2 s: the microseconds fall by 800000 and must be taken off the
    // two whole seconds.
    EXPECT_EQ(PUB_TimeIntervalMs2(&a, &b), 1200);
    // The two moments are only two seconds apart but on either side of a day boundary, so what
    // counts is the day numbers, 0 and 1, and not the elapsed time.
    const timeval lateDay{86400 - 1, 0};
    const timeval nextDay{86400 + 1, 0};
    EXPECT_EQ(PUB_TimeIntervalDay2(&lateDay, &nextDay), 1);
    EXPECT_EQ(PUB_TimeIntervalDay(86400 - 1, 86400 + 1), 1);
}

TEST(PubClock, CurrentTimesAgree) {
    const long seconds = PUB_GetCurrentTime();
    const timeval now = PUB_GetCurrentTime2();
    EXPECT_LE(now.tv_sec - seconds, 1);
    const auto ms = static_cast<std::uint32_t>(PUB_GetCurrentTimeMS());
    // Multiplied in 64 bits and then cut to 32, the way the millisecond count itself is cut.
    const auto expected = static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000u);
    EXPECT_LT(static_cast<std::uint32_t>(ms - expected), 3000u);
}

TEST(PubClock, TickIsNeverZeroAndNeverGoesBack) {
    std::uint32_t last = PUB_GetTickCount();
    for (int i = 0; i < 1000; ++i) {
        const std::uint32_t tick = PUB_GetTickCount();
        ASSERT_NE(tick, 0u);
        // A step backwards would wrap to a huge difference and fail here.
        ASSERT_LT(static_cast<std::uint32_t>(tick - last), 1000u);
        last = tick;
    }
}

TEST(PubSleep, ZeroSleepsTwentyMillisecondsAndSecondsAddUp) {
    auto start = Clock::now();
    PUB_Sleep(0);
    EXPECT_GE(millisSince(start), 20);
    start = Clock::now();
    // 1005 ms needs both the whole second and the 5 ms left over.
    PUB_Sleep(1005);
    EXPECT_GE(millisSince(start), 1005);
    EXPECT_LT(millisSince(start), 1500);
}

} // namespace
