// Opening web addresses on the desktop. The address may come from a server (the recommended apps), so it
// never passes through a shell and only http and https addresses are opened.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace zelmora::platform {

// True for an http:// or https:// address (scheme in any case) with something after the scheme and no
// spaces or control characters.
bool isOpenableUrl(const std::string& url);

// Starts `opener` (looked up in PATH) with `url` as its only argument; the child's id, or nullopt (logged)
// when the address is refused or the program cannot be started. The caller reaps the child.
std::optional<pid_t> launchUrlOpener(const std::string& opener, const std::string& url);

} // namespace zelmora::platform
