#pragma once

// The service's settings and its command line. Each setting is layered as srv/SettingLayers.h says
// (default, config file, environment, command line), the environment under GLIMMERDEEP_RECOMMENDD_.
// Names: listen, http-listen, db, key, icon-dir, icon-base-url, default-open, max-connections,
// max-connections-per-peer, idle-timeout-ms, request-deadline-ms, drain-deadline-ms, max-request-bytes,
// log-level, port-file, http-port-file, metrics-listen, metrics-port-file, config (the file itself: flag or
// environment only).

#include "netlib/NetSettings.h"
#include "srv/CommandLine.h"
#include "srv/Log.h"
#include "srv/SettingLayers.h"

#include <cstdint>
#include <string>
#include <vector>

namespace recommendd {

struct ServiceConfig {
    std::string listenHost = "127.0.0.1";
    uint16_t listenPort = 6505;
    std::string httpHost = "127.0.0.1"; // the icon pictures over HTTP
    uint16_t httpPort = 6506;
    std::string dbPath; // the default lives in the XDG data directory, see defaultDatabasePath
    uint32_t cipherKey = netlib::TransportSettings{}.cipherKey; // the client's default
    std::string iconDir; // icons served from here; empty: only the built-in sample icons
    // Where clients fetch the sample apps' icons, ending in '/'; empty: this server's own HTTP address.
    std::string iconBaseUrl;
    bool defaultOpen = true; // the answer for a package no switch names
    int maxConnections = 1024;
    int maxConnectionsPerPeer = 32;
    int idleTimeoutMs = 10000;
    int requestDeadlineMs = 5000;
    int drainDeadlineMs = 2000;
    int maxRequestBytes = 1024;
    srv::LogLevel logLevel = srv::LogLevel::Info;
    std::string portFile;     // when set, the bound request port is written there once the server listens
    std::string httpPortFile; // the same for the HTTP port
    std::string metricsHost;  // empty: no metrics port
    uint16_t metricsPort = 0;
    std::string metricsPortFile; // the same as portFile for the metrics port
};

enum class CommandAction {
    Serve,
    AddApp,         // args: NAME SIZE DESCRIPTION PICURL APPURL
    RemoveApp,      // args: NAME
    ListApps,       // no args
    Enable,         // args: PACKAGE
    Disable,        // args: PACKAGE
    EnableVersion,  // args: PACKAGE VERSION
    DisableVersion, // args: PACKAGE VERSION
    Help,
};

using Command = srv::ServiceCommand<CommandAction, ServiceConfig>;

// Reads one environment variable; null when unset. Tests pass their own.
using EnvironmentLookup = srv::EnvironmentLookup;

// False with a message saying what to fix when a value does not parse or is out of range.
bool parseCommand(int argc, const char* const* argv, const EnvironmentLookup& environment, Command& command,
                  std::string& error);

// $XDG_DATA_HOME/glimmerdeep/recommendd.db, else $HOME/.local/share/glimmerdeep/recommendd.db, else
// "" (then --db is needed).
std::string defaultDatabasePath(const EnvironmentLookup& environment);

const char* usageText();

} // namespace recommendd
