#pragma once

// The server's settings and its command line. Each setting is layered as srv/SettingLayers.h says
// (default, config file, environment, command line), the environment under GLIMMERDEEP_RANKD_. Names:
// listen, db, store, key, games, max-connections, max-connections-per-peer, idle-timeout-ms,
// request-deadline-ms, drain-deadline-ms, max-request-bytes, max-tables-per-game, gift-asks-per-minute,
// log-level, port-file, store-password-file, reuse-port (a switch), metrics-listen, metrics-port-file, config
// (the file itself: flag or environment only).

#include "netlib/NetSettings.h"
#include "rankd/RedisConnection.h"
#include "srv/CommandLine.h"
#include "srv/Log.h"
#include "srv/SettingLayers.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rankd {

struct ServerConfig {
    std::string listenHost = "127.0.0.1";
    uint16_t listenPort = 6600;
    std::string dbPath; // the default lives in the XDG data directory, see defaultDatabasePath
    // Set by store = redis://HOST:PORT[/DB]: the rankings live there instead of in dbPath.
    std::optional<RedisAddress> redis;
    // The Redis password, read from this file's first line at start (a file, so that it shows neither in
    // the process list nor in the environment).
    std::string storePasswordFile;
    uint32_t cipherKey = netlib::TransportSettings{}.cipherKey; // the client's default
    std::vector<int32_t> games{14};
    int maxConnections = 1024;
    int maxConnectionsPerPeer = 32;
    int idleTimeoutMs = 10000;
    int requestDeadlineMs = 5000;
    int drainDeadlineMs = 2000;
    int maxRequestBytes = 64 * 1024;
    int64_t maxTablesPerGame = 1000; // ranking tables a game may have, unless an operator allows it more
    int giftAsksPerMinute = 10;      // gift requests and confirmations per address, and per player
    srv::LogLevel logLevel = srv::LogLevel::Info;
    std::string portFile;    // when set, the bound port is written there once the server listens
    bool reusePort = false;  // SO_REUSEPORT: several servers on one address, the kernel sharing connections
    std::string metricsHost; // empty: no metrics port
    uint16_t metricsPort = 0;
    std::string metricsPortFile; // the same as portFile for the metrics port
};

// The most tables a game may be allowed, by the setting or by an operator.
inline constexpr int64_t kMaxTableLimit = 100000000;

enum class CommandAction {
    Serve,
    AddGift,       // args: SERIAL CONTENT
    AddChapter,    // args: ID MAJOR MINOR SUB FLAG VALUE URL1 URL2 URL3
    SetTableLimit, // args: GAME N
    Help,
};

using Command = srv::ServiceCommand<CommandAction, ServerConfig>;

// Reads one environment variable; null when unset. Tests pass their own.
using EnvironmentLookup = srv::EnvironmentLookup;

// False with a message saying what to fix when a value does not parse or is out of range.
bool parseCommand(int argc, const char* const* argv, const EnvironmentLookup& environment, Command& command,
                  std::string& error);

// $XDG_DATA_HOME/glimmerdeep/rankd.db, else $HOME/.local/share/glimmerdeep/rankd.db, else "" (then --db is
// needed).
std::string defaultDatabasePath(const EnvironmentLookup& environment);

const char* usageText();

} // namespace rankd
