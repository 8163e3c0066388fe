/*
 * Returns the platform bridge's GUID, or an empty string without one.
 */
#include "common/PUB_Guid.h"

#include "common/BridgePlatform.h"

std::string PUB_createGUID() {
    return zelmora::common::bridgePlatform().createGUID().value_or(std::string());
}
