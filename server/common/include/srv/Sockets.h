#pragma once

// Small POSIX socket helpers for the server: the listening socket and printable peer addresses.

#include <cstdint>
#include <string>
#include <string_view>

struct sockaddr_in;

namespace srv {

// Splits "ADDR:PORT" (a dotted IPv4 address and a port from 0 to 65535; 0 asks the system for a free
// one). False when the text is not of that form.
bool parseListenAddress(std::string_view text, std::string& host, uint16_t& port);

// A non-blocking, close-on-exec TCP socket bound to host:port and listening; -1 with a log line on
// failure. boundPort receives the port actually bound. reusePort (SO_REUSEPORT) lets several processes
// of the same user listen on one address, the kernel sharing the new connections out among them.
int openListener(const std::string& host, uint16_t port, uint16_t& boundPort, bool reusePort = false);

// "1.2.3.4:5678" for an IPv4 address, "?" for anything else.
std::string addressName(const sockaddr_in& address);

} // namespace srv
