// What a deployment may change about the ranking client and its transport. Every value has a default;
// the environment may override some of them, and the game passes in its own from its settings store.
#pragma once

#include <cstdint>
#include <string>

namespace netlib {

struct TransportSettings {
    // Key word of the transport cipher, shared with the servers.
    std::uint32_t cipherKey = 0x6B3C29D1u;
    // Dotted IPv4 address used when the server's host name does not resolve.
    std::string fallbackAddress = "127.0.0.1";
    // Longest frame a receiver accepts; a longer announced length fails the exchange before any
    // buffer is allocated.
    std::int32_t maxReplyLength = 1 << 20;

    // Time limits in milliseconds. The payload limits grow with the length: one millisecond per five
    // bytes sent and per ten bytes received, never below the minimum.
    int connectTimeoutMs = 5000;
    int lengthSendTimeoutMs = 3000;
    int minPayloadSendTimeoutMs = 5000;
    int lengthRecvTimeoutMs = 5000;
    int minPayloadRecvTimeoutMs = 5000;
};

struct RankServerSettings {
    std::string host = "127.0.0.1"; // a dotted IPv4 address or a host name
    std::uint16_t port = 6600;
    TransportSettings transport;
};

// The defaults, overridden by GLIMMERDEEP_RANK_KEY (hex), GLIMMERDEEP_RANK_FALLBACK and
// GLIMMERDEEP_RANK_MAX_REPLY (bytes) where set. A value that does not parse is ignored with a log line.
TransportSettings transportSettingsFromEnvironment();

// The given settings (the defaults unless a caller has its own, such as the game's settings store) with
// the transport taken as above, and GLIMMERDEEP_RANK_HOST and GLIMMERDEEP_RANK_PORT where set.
RankServerSettings rankServerSettingsFromEnvironment(RankServerSettings settings = {});

// Parses a cipher key written in hexadecimal, with or without a leading "0x"; false when it is not
// one to eight hex digits.
bool parseCipherKey(const char* text, std::uint32_t& key);

// Parses a decimal TCP port from 1 to 65535.
bool parsePort(const char* text, std::uint16_t& port);

} // namespace netlib
