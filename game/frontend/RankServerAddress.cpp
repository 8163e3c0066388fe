/*
 * Works out the ranking server's address in layers: the built-in defaults, then the stored
 * settings where they are usable, then the environment, which has the last word.
 */
#include "frontend/RankServerAddress.h"

#include "engine/Logger.hpp"
#include "engine/SettingsStore.hpp"

namespace {

constexpr const char* kHostKey = "RankServerHost";
constexpr const char* kPortKey = "RankServerPort";

} // namespace

netlib::RankServerSettings rankServerAddress() {
    netlib::RankServerSettings stored;
    engine::SettingsStore& settings = engine::SettingsStore::getInstance();
    // The default is passed as the fallback, so a missing key changes nothing; an empty stored
    // host is skipped as well.
    const std::string host = settings.getStringForKey(kHostKey, stored.host);
    if (!host.empty()) {
        stored.host = host;
    }
    const int port = settings.getIntegerForKey(kPortKey, stored.port);
    // Checked as an int before the cast to 16 bits, where 65536 would turn into 0.
    if (port >= 1 && port <= 65535) {
        stored.port = static_cast<std::uint16_t>(port);
    } else {
        engine::logWarning("the stored %s %d is not a port from 1 to 65535; using %u", kPortKey, port,
                           static_cast<unsigned>(stored.port));
    }
    return netlib::rankServerSettingsFromEnvironment(stored);
}
