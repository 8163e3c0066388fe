#pragma once

// One-line log records on standard error: "<UTC time> <level> <message>". Every record is written with a
// single write so that lines from a busy server never interleave. Player device ids are secrets of a
// sort (they are what proves who owns a user id) and only ever appear through maskDeviceId.

#include <string>
#include <string_view>

namespace srv {

enum class LogLevel { Error = 0, Warn = 1, Info = 2, Debug = 3 };

void setLogLevel(LogLevel level);
bool logEnabled(LogLevel level);
bool parseLogLevel(std::string_view text, LogLevel& level);

void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarn(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));

// At most the first four bytes of a device id (never more than a third of it) and its length, e.g.
// "3f9a...(36)".
std::string maskDeviceId(std::string_view deviceId);
// Text from the wire made safe for a log line: non-printable bytes become \xNN, cut to 64 bytes.
std::string printable(std::string_view text);

} // namespace srv
