#include "common/PUB_Time.h"

#include "netlib/PUB_Time.h"

#include <cstdio>
#include <ctime>

void PUB_Sleep(unsigned ms) {
    DBT_CLIENT_LIB::PUB_Sleep(ms == 0 ? 20 : ms);
}

long PUB_GetCurrentTime() {
    return static_cast<long>(time(nullptr));
}

timeval PUB_GetCurrentTime2() {
    timeval now{};
    gettimeofday(&now, nullptr);
    return now;
}

int PUB_GetCurrentTimeMS() {
    const timeval now = PUB_GetCurrentTime2();
    const auto ms =
        static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_usec) / 1000u;
    return static_cast<int>(static_cast<std::uint32_t>(ms));
}

std::uint32_t PUB_GetTickCount() {
    // The global family's own tick lock, separate from the network library's. Made once and never
    // destroyed, so that a thread still running at the end of the process can read the tick.
    static DBT_CLIENT_LIB::CPUB_Lock& tickLock = *new DBT_CLIENT_LIB::CPUB_Lock;
    return DBT_CLIENT_LIB::PUB_ReadTickUnder(tickLock);
}

std::string PUB_TmToStr(long t, const char* format) {
    const auto seconds = static_cast<time_t>(t);
    tm local{};
    localtime_r(&seconds, &local);
    char text[256];
    const std::size_t size = strftime(text, sizeof text, format, &local);
    return std::string(text, size);
}

long PUB_StrToTm(const char* text, const char* format) {
    if (text == nullptr || format == nullptr) {
        return 0;
    }
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    if (std::sscanf(text, format, &year, &month, &day, &hour, &minute, &second) <= 0) {
        return 0;
    }
    tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // Let the time zone rules decide whether daylight saving applies on that date: taking the flag of
    // the current moment would read a stamp from the other half of the year an hour off.
    local.tm_isdst = -1;
    return static_cast<long>(mktime(&local));
}

int PUB_TimeIntervalMs(long start, long end) {
    return static_cast<int>(difftime(static_cast<time_t>(end), static_cast<time_t>(start)));
}

int PUB_TimeIntervalMs2(const timeval* a, const timeval* b) {
    const long long ms =
        (static_cast<long long>(b->tv_sec) - a->tv_sec) * 1000 + (b->tv_usec - a->tv_usec) / 1000;
    return static_cast<int>(ms);
}

int PUB_TimeIntervalDay(long start, long end) {
    return static_cast<int>(end / 86400 - start / 86400);
}

int PUB_TimeIntervalDay2(const timeval* a, const timeval* b) {
    const auto days = [](const timeval* t) {
        return (static_cast<long long>(t->tv_sec) * 1000 + t->tv_usec / 1000) / 86400000;
    };
    return static_cast<int>(days(b) - days(a));
}
