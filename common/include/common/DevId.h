// The device id that the ranking service sends with every command (at most 47 characters are used).
// Main thread.
#pragma once

#include <functional>
#include <string>

namespace zelmora::common {

// The device id from the installed source; empty when none is available.
std::string getDevId();

// Where getDevId takes the id from. The platform installs its own at start-up; until then, and after
// an empty source is installed, the desktop source below serves.
using DevIdSource = std::function<std::string()>;
void setDevIdSource(DevIdSource source);

// The desktop's device id: 32 random hexadecimal digits made on first use and kept in the settings
// store under "DevId", beside the user id that the ranking server bound to it.
std::string desktopDevId();

// A new unique id from the system's random source, as 8-4-4-4-12 lowercase hexadecimal digits (a
// random version-4 id). Any thread.
std::string desktopGUID();

} // namespace zelmora::common
