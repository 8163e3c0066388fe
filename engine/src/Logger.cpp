/*
 * Filters log lines by level and passes them to a replaceable sink, or to stderr while none is
 * set. The printf-style functions format into a fixed buffer and go through Logger::write, which
 * checks the level again under the lock. One mutex guards both the level and the sink.
 */
#include "engine/Logger.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace engine {

namespace {

struct LoggerState {
    std::mutex mutex;
    Logger::Sink sink;
    LogLevel level = LogLevel::Info;
    // Only the exact value "debug" changes the threshold; anything else leaves it at Info.
    LoggerState() {
        const char* env = std::getenv("GLIMMERDEEP_LOG");
        if (env != nullptr && std::strcmp(env, "debug") == 0)
            level = LogLevel::Debug;
    }
};

LoggerState& state() {
    static LoggerState* s = new LoggerState(); // outlives every static that may log at exit
    return *s;
}

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    case LogLevel::None:
        break;
    }
    return "";
}

// Checks the level first so that a filtered message costs no formatting. getLevel() has released
// the mutex by the time write() takes it.
void writeFormatted(LogLevel level, const char* format, va_list args) {
    if (level < Logger::getLevel())
        return;
    char buffer[1024];
    // Longer text is cut to 1023 characters plus the terminator.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    Logger::write(level, buffer);
}

} // namespace

void Logger::setLevel(LogLevel level) {
    std::lock_guard lock(state().mutex);
    state().level = level;
}

LogLevel Logger::getLevel() {
    std::lock_guard lock(state().mutex);
    return state().level;
}

void Logger::setSink(Sink sink) {
    std::lock_guard lock(state().mutex);
    state().sink = std::move(sink);
}

void Logger::write(LogLevel level, const std::string& line) {
    std::lock_guard lock(state().mutex);
    // A message whose own level is None is dropped whatever the threshold.
    if (level < state().level || level == LogLevel::None)
        return;
    if (state().sink) {
        // The sink runs with the mutex held, so calls from several threads never overlap. The
        // mutex is not recursive: a sink must not log or call the setters.
        state().sink(level, line);
        return;
    }
    std::fprintf(stderr, "[%s] %s\n", levelName(level), line.c_str());
}

// A va_list has to be started and ended in the variadic function itself, so each public function
// is stamped out whole and shares only writeFormatted.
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

} // namespace engine
