#pragma once

// The one logger of every program and server. A record is one line on standard error, formatted whole
// and written with a single write, so that lines of several threads never interleave; lines below the
// level are dropped before they are formatted. Thread-safe: the servers' threads, the ranking worker and
// the texture loader all log.
//
// Two styles: "[info] text" for the game and the tools, "<UTC time> info text" for the servers, whose
// logs are read by time. Tests replace the sink to capture lines.

#include <functional>
#include <string>
#include <string_view>

namespace base {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, None = 4 };

enum class LogStyle {
    Tagged, // "[warn] text"
    Stamped // "2026-01-31T12:00:00.000Z warn text"
};

class Logger {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    // Lines below `level` are dropped. Default: Info, or Debug when GLIMMERDEEP_LOG=debug is set.
    static void setLevel(LogLevel level);
    static LogLevel getLevel();
    static bool enabled(LogLevel level);
    static void setStyle(LogStyle style);
    // Replaces the sink, which then gets the bare text of each line; an empty function restores
    // standard error.
    static void setSink(Sink sink);
    // Writes one line (no trailing newline needed).
    static void write(LogLevel level, const std::string& line);
};

// "error", "warn", "info" or "debug".
const char* logLevelName(LogLevel level);
// The level of one of those names; false for any other text.
bool parseLogLevel(std::string_view text, LogLevel& level);

// printf-style: `logError("cannot open %s: %s", path, reason);`
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace base
