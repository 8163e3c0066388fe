#include "srv/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <sys/time.h>
#include <unistd.h>

namespace srv {
namespace {

std::atomic<int> g_level{static_cast<int>(LogLevel::Info)};

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Error:
        return "error";
    case LogLevel::Warn:
        return "warn";
    case LogLevel::Info:
        return "info";
    case LogLevel::Debug:
        return "debug";
    }
    return "?";
}

void logV(LogLevel level, const char* format, va_list args) {
    if (!logEnabled(level))
        return;
    char line[1024];
    timeval now{};
    gettimeofday(&now, nullptr);
    tm utc{};
    gmtime_r(&now.tv_sec, &utc);
    int used = std::snprintf(line, sizeof line, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ %s ", utc.tm_year + 1900,
                             utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                             static_cast<int>(now.tv_usec / 1000), levelName(level));
    int body = std::vsnprintf(line + used, sizeof line - static_cast<size_t>(used) - 1, format, args);
    size_t length = static_cast<size_t>(used) + static_cast<size_t>(body > 0 ? body : 0);
    if (length > sizeof line - 2)
        length = sizeof line - 2;
    line[length++] = '\n';
    // A log line that cannot be written is dropped: there is nowhere else to report it.
    ssize_t ignored = write(STDERR_FILENO, line, length);
    (void)ignored;
}

} // namespace

void setLogLevel(LogLevel level) {
    g_level.store(static_cast<int>(level));
}

bool logEnabled(LogLevel level) {
    return static_cast<int>(level) <= g_level.load(std::memory_order_relaxed);
}

bool parseLogLevel(std::string_view text, LogLevel& level) {
    for (LogLevel candidate : {LogLevel::Error, LogLevel::Warn, LogLevel::Info, LogLevel::Debug}) {
        if (text == levelName(candidate)) {
            level = candidate;
            return true;
        }
    }
    return false;
}

#define RANKD_DEFINE_LOG(name, level)                                                                        \
    void name(const char* format, ...) {                                                                     \
        va_list args;                                                                                        \
        va_start(args, format);                                                                              \
        logV(level, format, args);                                                                           \
        va_end(args);                                                                                        \
    }
RANKD_DEFINE_LOG(logError, LogLevel::Error)
RANKD_DEFINE_LOG(logWarn, LogLevel::Warn)
RANKD_DEFINE_LOG(logInfo, LogLevel::Info)
RANKD_DEFINE_LOG(logDebug, LogLevel::Debug)
#undef RANKD_DEFINE_LOG

std::string maskDeviceId(std::string_view deviceId) {
    // Never more than a third of the id, so that even a short id is not shown whole.
    size_t shown = std::min<size_t>(4, deviceId.size() / 3);
    std::string masked;
    for (size_t i = 0; i < shown; ++i) {
        unsigned char c = static_cast<unsigned char>(deviceId[i]);
        masked += (c >= 0x21 && c < 0x7f) ? static_cast<char>(c) : '?';
    }
    masked += "...(" + std::to_string(deviceId.size()) + ")";
    return masked;
}

std::string printable(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size() && i < 64; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        }
    }
    if (text.size() > 64)
        out += "...";
    return out;
}

} // namespace srv
