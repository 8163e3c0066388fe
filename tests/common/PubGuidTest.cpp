// New unique ids: the platform's, or none; the desktop's own from the system's random source.
#include "common/BridgePlatform.h"
#include "common/DevId.h"
#include "common/PUB_Guid.h"

#include <gtest/gtest.h>
#include <regex>
#include <set>

namespace {

TEST(PubGuid, TheDesktopMakesDistinctRandomVersion4Ids) {
    // The fixed 4 is the version digit, and the group after it must begin with 8, 9, a or b, the
    // variant that random ids carry.
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i) {
        const std::string id = zelmora::common::desktopGUID();
        EXPECT_TRUE(std::regex_match(id, form)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 64u);
}

TEST(PubGuid, ComesFromThePlatformAndIsEmptyWithoutOne) {
    EXPECT_EQ(PUB_createGUID(), "");
    struct Platform : zelmora::common::BridgePlatform {
        std::optional<std::string> createGUID() override { return "from-the-platform"; }
    } platform;
    zelmora::common::setBridgePlatform(&platform);
    EXPECT_EQ(PUB_createGUID(), "from-the-platform");
    // The platform is a local object and the bridge holds its address, so it must be withdrawn
    // before the test ends.
    zelmora::common::setBridgePlatform(nullptr);
}

} // namespace
