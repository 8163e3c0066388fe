#pragma once

// The settings every server reads alike, with the same checks and messages: listen, db, key,
// max-connections, max-connections-per-peer, idle-timeout-ms, request-deadline-ms, drain-deadline-ms,
// log-level, port-file, metrics-listen and metrics-port-file. A service's settings struct has fields of
// the same names (listenHost and listenPort, dbPath, cipherKey, maxConnections, maxConnectionsPerPeer,
// idleTimeoutMs, requestDeadlineMs, drainDeadlineMs, logLevel, portFile, metricsHost and metricsPort,
// metricsPortFile); its other settings, and those whose limits differ from service to service, stay its
// own.

#include "netlib/NetSettings.h"
#include "srv/Log.h"
#include "srv/SettingLayers.h"
#include "srv/Sockets.h"

#include <string>

namespace srv {

enum class SettingUse { Applied, Refused, NotShared };

// The error for a bad value: `name: "value" is not expected`.
std::string badSetting(const std::string& name, const std::string& value, const char* expected);

template <typename Config>
SettingUse applySharedSetting(const std::string& name, const std::string& value, Config& config,
                              std::string& error) {
    long long number = 0;
    auto bad = [&](const char* expected) {
        error = badSetting(name, value, expected);
        return SettingUse::Refused;
    };
    if (name == "listen") {
        if (!parseListenAddress(value, config.listenHost, config.listenPort)) {
            std::string example =
                "an IPv4 ADDR:PORT such as 127.0.0.1:" + std::to_string(Config{}.listenPort);
            return bad(example.c_str());
        }
    } else if (name == "db") {
        if (value.empty())
            return bad("a file path");
        config.dbPath = value;
    } else if (name == "key") {
        if (!netlib::parseCipherKey(value.c_str(), config.cipherKey))
            return bad("a key of 1 to 8 hex digits");
    } else if (name == "max-connections") {
        if (!parseInt(value, 1, 1000000, number))
            return bad("a number from 1 to 1000000");
        config.maxConnections = static_cast<int>(number);
    } else if (name == "max-connections-per-peer") {
        if (!parseInt(value, 1, 1000000, number))
            return bad("a number from 1 to 1000000");
        config.maxConnectionsPerPeer = static_cast<int>(number);
    } else if (name == "idle-timeout-ms") {
        if (!parseInt(value, 10, 3600000, number))
            return bad("a number of milliseconds from 10 to 3600000");
        config.idleTimeoutMs = static_cast<int>(number);
    } else if (name == "request-deadline-ms" || name == "drain-deadline-ms") {
        if (!parseInt(value, 10, 3600000, number))
            return bad("a number of milliseconds from 10 to 3600000");
        (name == "request-deadline-ms" ? config.requestDeadlineMs : config.drainDeadlineMs) =
            static_cast<int>(number);
    } else if (name == "log-level") {
        if (!parseLogLevel(value, config.logLevel))
            return bad("one of error, warn, info, debug");
    } else if (name == "port-file") {
        config.portFile = value;
    } else if (name == "metrics-listen") {
        if (!parseListenAddress(value, config.metricsHost, config.metricsPort))
            return bad("an IPv4 ADDR:PORT such as 127.0.0.1:9600");
    } else if (name == "metrics-port-file") {
        config.metricsPortFile = value;
    } else {
        return SettingUse::NotShared;
    }
    return SettingUse::Applied;
}

// The connection limits of a port (ServerLimits, HttpLimits) from the settings.
template <typename Config, typename Limits> void copyConnectionLimits(const Config& config, Limits& limits) {
    limits.maxConnections = config.maxConnections;
    limits.maxConnectionsPerPeer = config.maxConnectionsPerPeer;
    limits.idleTimeoutMs = config.idleTimeoutMs;
    limits.requestDeadlineMs = config.requestDeadlineMs;
    limits.drainDeadlineMs = config.drainDeadlineMs;
}

} // namespace srv
