/*
 * Filters, formats and writes log records through one state shared by the whole process. The
 * printf-style functions check the level, format into a fixed buffer and pass the text to
 * Logger::write, which checks the level again for direct callers, takes the mutex and hands the
 * line to the sink, or to standard error with a prefix when no sink is set. Level and style are
 * atomics read without needing the mutex, while the sink is touched only under it.
 */
#include "base/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <sys/time.h>
#include <unistd.h>

namespace base {
namespace {

// Size of the formatting buffer, terminator included, so the printf-style functions cut a text
// after 1023 characters.
constexpr std::size_t kMaxLine = 1024;

// Runs once, when the shared state is first used; a later change of the variable has no effect,
// and setLevel overrides it. The match is exact, so DEBUG in capitals leaves the level at Info.
LogLevel levelFromEnvironment() {
    const char* env = std::getenv("GLIMMERDEEP_LOG");
    return env != nullptr && std::strcmp(env, "debug") == 0 ? LogLevel::Debug : LogLevel::Info;
}

struct LoggerState {
    std::mutex mutex; // guards the sink and the writing
    Logger::Sink sink;
    std::atomic<int> level{static_cast<int>(levelFromEnvironment())};
    std::atomic<LogStyle> style{LogStyle::Tagged};
};

LoggerState& state() {
    static LoggerState* s = new LoggerState(); // outlives every static that may log at exit
    return *s;
}

// The prefix of a line written to standard error, into `line`; its length.
std::size_t writePrefix(LogLevel level, char* line, std::size_t size) {
    int used = 0;
    if (state().style.load() == LogStyle::Stamped) {
        timeval now{};
        gettimeofday(&now, nullptr);
        tm utc{};
        gmtime_r(&now.tv_sec, &utc);
        // tm counts years from 1900 and months from 0, so January 2026 arrives as 126 and 0.
        // Microseconds are cut, not rounded, to milliseconds: 123456 prints as 123.
        used = std::snprintf(line, size, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ %s ", utc.tm_year + 1900,
                             utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                             static_cast<int>(now.tv_usec / 1000), logLevelName(level));
    } else {
        used = std::snprintf(line, size, "[%s] ", logLevelName(level));
    }
    // snprintf reports failure as a negative number; the text then goes out without a prefix.
    return used > 0 ? static_cast<std::size_t>(used) : 0;
}

void writeToStandardError(LogLevel level, std::string_view text) {
    // The extra 64 bytes hold the prefix and the newline, so a text from writeFormatted always
    // fits whole. Only a longer text given straight to Logger::write is cut.
    char line[kMaxLine + 64];
    std::size_t length = writePrefix(level, line, sizeof line);
    // One byte is kept back for the newline: after the 7 characters of "[info] ", 1080 of the 1088
    // bytes are left for the text.
    const std::size_t room = sizeof line - length - 1;
    const std::size_t body = text.size() < room ? text.size() : room;
    std::memcpy(line + length, text.data(), body);
    length += body;
    line[length++] = '\n';
    // A log line that cannot be written is dropped: there is nowhere else to report it.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line, length);
}

void writeFormatted(LogLevel level, const char* format, va_list args) {
    if (!Logger::enabled(level))
        return;
    char buffer[kMaxLine];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    Logger::write(level, buffer);
}

} // namespace

void Logger::setLevel(LogLevel level) {
    state().level.store(static_cast<int>(level));
}

LogLevel Logger::getLevel() {
    return static_cast<LogLevel>(state().level.load());
}

// None needs its own test: its value 4 is at or above every level and would otherwise pass. As a
// threshold it shuts out all the others. Relaxed order is enough, since no other data depends on
// the level.
bool Logger::enabled(LogLevel level) {
    return level != LogLevel::None &&
           static_cast<int>(level) >= state().level.load(std::memory_order_relaxed);
}

void Logger::setStyle(LogStyle style) {
    state().style.store(style);
}

void Logger::setSink(Sink sink) {
    std::lock_guard lock(state().mutex);
    state().sink = std::move(sink);
}

void Logger::write(LogLevel level, const std::string& line) {
    if (!enabled(level))
        return;
    // Held while the sink runs, so sink calls come one at a time. The mutex is not recursive: a
    // sink must not log an enabled line or call setSink itself.
    std::lock_guard lock(state().mutex);
    if (state().sink) {
        state().sink(level, line);
        return;
    }
    writeToStandardError(level, line);
}

const char* logLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warn";
    case LogLevel::Error:
        return "error";
    case LogLevel::None:
        break;
    }
    return "?";
}

// Compares against logLevelName, so the two cannot drift apart. "none" is not accepted, and on
// failure the caller's level keeps its value.
bool parseLogLevel(std::string_view text, LogLevel& level) {
    for (LogLevel candidate : {LogLevel::Error, LogLevel::Warning, LogLevel::Info, LogLevel::Debug}) {
        if (text == logLevelName(candidate)) {
            level = candidate;
            return true;
        }
    }
    return false;
}

// Each variadic function has to start and end its own va_list, so the macro stamps out the same
// body for every level.
#define GLIMMERDEEP_LOG_FUNCTION(name, level)                                                                \
    void name(const char* format, ...) {                                                                     \
        va_list args;                                                                                        \
        va_start(args, format);                                                                              \
        writeFormatted(level, format, args);                                                                 \
        va_end(args);                                                                                        \
    }

GLIMMERDEEP_LOG_FUNCTION(logDebug, LogLevel::Debug)
GLIMMERDEEP_LOG_FUNCTION(logInfo, LogLevel::Info)
GLIMMERDEEP_LOG_FUNCTION(logWarning, LogLevel::Warning)
GLIMMERDEEP_LOG_FUNCTION(logError, LogLevel::Error)

#undef GLIMMERDEEP_LOG_FUNCTION

} // namespace base
