/*
 * Keeps one non-owning pointer to the installed platform, ties the device id source to it, and
 * answers with a default object while none is installed.
 */
#include "common/BridgePlatform.h"

#include "common/DevId.h"

namespace zelmora::common {
namespace {

BridgePlatform*& installedPlatform() {
    static BridgePlatform* platform = nullptr;
    return platform;
}

} // namespace

void setBridgePlatform(BridgePlatform* platform) {
    installedPlatform() = platform;
    if (platform != nullptr) {
        // The lambda captures the raw pointer, so the platform must outlive this source.
        setDevIdSource([platform] { return platform->getDevId(); });
    } else {
        setDevIdSource({});
    }
}

BridgePlatform& bridgePlatform() {
    static BridgePlatform missing;
    BridgePlatform* platform = installedPlatform();
    return platform != nullptr ? *platform : missing;
}

} // namespace zelmora::common
