#pragma once

// The start of a service process, the same for every server: signals, descriptors, the folder of its
// database and the files that tell whoever started it which ports it listens on.

#include "srv/CommandLine.h"
#include "srv/Log.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace srv {

// SIGINT, SIGTERM and SIGHUP are taken through the event loop (Server::watchSignals), so they are
// blocked here, before any thread starts; SIGPIPE is ignored, a vanished client being an error of one send.
void blockStopSignals();

// Room for maxConnections on each of `ports` listening ports plus the database and a few spares; a
// warning when the system allows fewer.
void raiseDescriptorLimit(int maxConnections, int ports);

// Creates the folder a file is to go in, when it has one; what fails shows when the file is opened.
void createParentFolder(const std::string& path);

// Writes the port and a newline to path, aside first and then renamed, so that whoever waits for the
// file never reads half of it.
[[nodiscard]] bool writePortFile(const std::string& path, uint16_t port);

// The start of every service's main(): blocks the stop signals, reads the command line with parse (an
// error is printed with the usage, exit status 2; --help prints the usage and --version the version,
// exit status 0), sets the log
// level and creates the database's folder. The exit status to end with, or nothing to go on.
template <typename Action, typename Config, typename Parse>
std::optional<int> startService(int argc, char** argv, const char* program, const Parse& parse,
                                const char* usage, ServiceCommand<Action, Config>& command) {
    blockStopSignals();
    std::string error;
    if (!parse(
            argc, argv, [](const char* name) { return std::getenv(name); }, command, error)) {
        std::fprintf(stderr, "%s: %s\n%s", program, error.c_str(), usage);
        return 2;
    }
    if (command.action == Action::Help) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (command.version) {
        std::fputs(base::versionText(program).c_str(), stdout);
        return 0;
    }
    if (command.config.dbPath.empty()) {
        // Never the working directory by default: started from "/" or a stranger's folder, that is no place
        // for a database.
        std::fprintf(
            stderr,
            "%s: neither HOME nor XDG_DATA_HOME is set, so there is no folder for the database; give "
            "one with --db PATH\n",
            program);
        return 2;
    }
    Logger::setStyle(base::LogStyle::Stamped);
    Logger::setLevel(command.config.logLevel);
    createParentFolder(command.config.dbPath);
    return std::nullopt;
}

} // namespace srv
