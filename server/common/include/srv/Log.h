#pragma once

// The servers log through the project's one logger (base/Log.h), in its stamped style: one line per
// record, "<UTC time> <level> <message>", written whole. Player device ids are secrets of a sort (they
// are what proves who owns a user id) and only ever appear through maskDeviceId.

#include "base/Log.h"

#include <string>
#include <string_view>

namespace srv {

using base::logDebug;
using base::logError;
using base::Logger;
using base::logInfo;
using base::LogLevel;
using base::logWarning;
using base::parseLogLevel;

// At most the first four bytes of a device id (never more than a third of it) and its length, e.g.
// "3f9a...(36)".
std::string maskDeviceId(std::string_view deviceId);
// Text from the wire made safe for a log line: non-printable bytes become \xNN, cut to 64 bytes.
std::string printable(std::string_view text);

} // namespace srv
