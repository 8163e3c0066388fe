/*
 * Builds transport and ranking server settings from environment variables laid over default
 * values. An unset or empty variable leaves its default in place, and a value that fails its check
 * is logged and also leaves the default. The key and port parsers write their output only on
 * success, which is why they can be pointed straight at a settings field.
 */
#include "netlib/NetSettings.h"

#include "base/Log.h"
#include "netlib/SWL_Public.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace netlib {
namespace {

// The returned text belongs to the environment and must not be freed or kept across changes to it.
const char* environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// The limit of 12 characters keeps the sum far below the 64-bit maximum, so it cannot overflow.
// Leading zeros count towards it. value may be changed even when the result is false, so callers
// pass a local variable.
bool parseDecimal(const char* text, unsigned long long maxValue, unsigned long long& value) {
    if (text == nullptr || *text == '\0' || std::strlen(text) > 12) {
        return false;
    }
    value = 0;
    for (const char* at = text; *at != '\0'; ++at) {
        // The cast matters: a negative char passed to isdigit is undefined behaviour.
        if (std::isdigit(static_cast<unsigned char>(*at)) == 0) {
            return false;
        }
        value = value * 10 + static_cast<unsigned long long>(*at - '0');
    }
    return value <= maxValue;
}

} // namespace

bool parseCipherKey(const char* text, std::uint32_t& key) {
    if (text == nullptr) {
        return false;
    }
    // An empty text fails the first test, so text[1] is read only when it exists.
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text += 2;
    }
    const std::size_t digits = std::strlen(text);
    // Eight hex digits fill 32 bits exactly, so the shifts below lose nothing. A bare "0x" has no
    // digits left and is refused.
    if (digits == 0 || digits > 8) {
        return false;
    }
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const int digit = std::isxdigit(static_cast<unsigned char>(text[i])) != 0
                              ? (std::isdigit(static_cast<unsigned char>(text[i])) != 0
                                     ? text[i] - '0'
                                     : std::tolower(static_cast<unsigned char>(text[i])) - 'a' + 10)
                              : -1;
        if (digit < 0) {
            return false;
        }
        // For "0x1F" value goes from 0 to 1, then to 1 * 16 + 15 = 31.
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    key = value;
    return true;
}

bool parsePort(const char* text, std::uint16_t& port) {
    unsigned long long value = 0;
    // 65535 is the highest port that passes, and 0 is refused separately because parseDecimal
    // accepts it.
    if (!parseDecimal(text, 65535, value) || value == 0) {
        return false;
    }
    port = static_cast<std::uint16_t>(value);
    return true;
}

TransportSettings transportSettingsFromEnvironment() {
    TransportSettings settings;
    if (const char* key = environment("GLIMMERDEEP_RANK_KEY")) {
        // The key itself is never logged.
        if (!parseCipherKey(key, settings.cipherKey)) {
            base::logWarning("GLIMMERDEEP_RANK_KEY is not 1 to 8 hex digits; using the default key");
        }
    }
    if (const char* fallback = environment("GLIMMERDEEP_RANK_FALLBACK")) {
        unsigned long ip = 0;
        // SWL_inet_aton gives 0 for a valid address. Only a dotted address will do, because
        // DBTClient uses the fallback when a name lookup has failed and does not resolve it.
        if (SWL_inet_aton(fallback, &ip) == 0) {
            settings.fallbackAddress = fallback;
        } else {
            base::logWarning("GLIMMERDEEP_RANK_FALLBACK \"%s\" is not a dotted IPv4 address; using %s",
                             fallback, settings.fallbackAddress.c_str());
        }
    }
    if (const char* maxReply = environment("GLIMMERDEEP_RANK_MAX_REPLY")) {
        unsigned long long value = 0;
        // The upper bound is the largest int32, so the cast below keeps the value. 0 is accepted
        // and then admits only empty replies.
        if (parseDecimal(maxReply, 0x7FFFFFFF, value)) {
            settings.maxReplyLength = static_cast<std::int32_t>(value);
        } else {
            base::logWarning("GLIMMERDEEP_RANK_MAX_REPLY \"%s\" is not a byte count; using %d", maxReply,
                             settings.maxReplyLength);
        }
    }
    return settings;
}

// The argument carries the caller's default host and port. Its transport part is replaced as a
// whole, so values set there beforehand are lost.
RankServerSettings rankServerSettingsFromEnvironment(RankServerSettings settings) {
    settings.transport = transportSettingsFromEnvironment();
    if (const char* host = environment("GLIMMERDEEP_RANK_HOST")) {
        settings.host = host;
    }
    if (const char* port = environment("GLIMMERDEEP_RANK_PORT")) {
        if (!parsePort(port, settings.port)) {
            base::logWarning("GLIMMERDEEP_RANK_PORT \"%s\" is not a port from 1 to 65535; using %u", port,
                             static_cast<unsigned>(settings.port));
        }
    }
    return settings;
}

} // namespace netlib
