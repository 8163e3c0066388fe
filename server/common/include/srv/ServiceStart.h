#pragma once

// The start of a service process, the same for every server: signals, descriptors, the folder of its
// database and the files that tell whoever started it which ports it listens on.

#include <cstdint>
#include <string>

namespace srv {

// SIGINT and SIGTERM are taken through the event loop (Server::watchSignals), so they are blocked here,
// before any thread starts; SIGPIPE is ignored, a vanished client being an error of one send.
void blockStopSignals();

// Room for maxConnections on each of `ports` listening ports plus the database and a few spares; a
// warning when the system allows fewer.
void raiseDescriptorLimit(int maxConnections, int ports);

// Creates the folder a file is to go in, when it has one; what fails shows when the file is opened.
void createParentFolder(const std::string& path);

// Writes the port and a newline to path, aside first and then renamed, so that whoever waits for the
// file never reads half of it.
bool writePortFile(const std::string& path, uint16_t port);

} // namespace srv
