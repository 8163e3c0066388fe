#pragma once

#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, None = 4 };

/// The engine's one logger. Lines at or above the level go to the sink (standard error by default).
/// Thread-safe: the ranking worker and the texture loader log too.
class Logger {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    /// Lines below `level` are dropped. Default: Info (Debug when GLIMMERDEEP_LOG=debug is set).
    static void setLevel(LogLevel level);
    static LogLevel getLevel();
    /// Replaces the sink; an empty function restores standard error. Tests capture lines this way.
    static void setSink(Sink sink);
    /// Writes one line (no trailing newline needed).
    static void write(LogLevel level, const std::string& line);
};

/// printf-style helpers: `logError("sqlite3_exec err %s, %d", message, code);`
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace engine
