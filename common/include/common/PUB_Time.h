// Sleep, time stamps, date texts and the millisecond tick of the global PUB_ family.
#pragma once

#include <cstdint>
#include <string>
#include <sys/time.h>

// Sleeps ms milliseconds; a request of 0 sleeps 20 ms.
void PUB_Sleep(unsigned ms);

long PUB_GetCurrentTime();     // seconds since the epoch
timeval PUB_GetCurrentTime2(); // seconds and microseconds since the epoch
int PUB_GetCurrentTimeMS();    // seconds * 1000 + microseconds / 1000, wrapping in 32 bits

// Milliseconds of the monotonic clock, wrapping at 2^32, never 0. Safe from any thread.
std::uint32_t PUB_GetTickCount();

// The local time of t in the strftime format, at most 255 characters.
std::string PUB_TmToStr(long t, const char* format);
// Reads year, month (1-12), day, hour, minute and second with the scanf format and returns the seconds
// since the epoch of that local time; 0 when nothing at all can be read. Reads back exactly what
// PUB_TmToStr wrote with the matching format, on either side of a daylight-saving change.
long PUB_StrToTm(const char* text, const char* format);

// end - start in whole seconds (the name notwithstanding).
int PUB_TimeIntervalMs(long start, long end);
// b - a in milliseconds.
int PUB_TimeIntervalMs2(const timeval* a, const timeval* b);
// Whole days of end minus whole days of start, each counted from the epoch in UTC.
int PUB_TimeIntervalDay(long start, long end);
// The same for two time values, each day counted as milliseconds since the epoch / 86400000.
int PUB_TimeIntervalDay2(const timeval* a, const timeval* b);
