// Where the game looks for the ranking server: the settings store, with the environment over it.
#include "frontend/RankServerAddress.h"

#include "engine/FileUtils.hpp"
#include "engine/SettingsStore.hpp"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Checks which source wins when the game looks up the host and port of its ranking server.
// Built-in defaults apply first, stored settings replace them, and environment variables override
// both. The settings store and the environment are shared by the whole process, so each test
// points the store at a file in a new directory and clears the variables before and after.
class RankServerAddress : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/rank-address-XXXXXX";
        // mkdtemp writes the final name into the array, so it must be writable and is copied only
        // afterwards.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        engine::SettingsStore::getInstance().setFilePath(m_dir + "/settings.json");
        // Values inherited from the shell would otherwise hide the defaults and the stored
        // settings.
        unsetenv("GLIMMERDEEP_RANK_HOST");
        unsetenv("GLIMMERDEEP_RANK_PORT");
    }
    void TearDown() override {
        unsetenv("GLIMMERDEEP_RANK_HOST");
        unsetenv("GLIMMERDEEP_RANK_PORT");
        std::filesystem::remove_all(m_dir);
    }
    std::string m_dir;
};

TEST_F(RankServerAddress, DefaultsThenTheStoreThenTheEnvironment) {
    netlib::RankServerSettings address = rankServerAddress();
    EXPECT_EQ(address.host, "127.0.0.1");
    EXPECT_EQ(address.port, 6600);

    engine::SettingsStore& settings = engine::SettingsStore::getInstance();
    settings.setStringForKey("RankServerHost", "rank.example.test");
    settings.setIntegerForKey("RankServerPort", 7001);
    // Asked again after each change, since the earlier result is a copy that does not follow the
    // settings.
    address = rankServerAddress();
    EXPECT_EQ(address.host, "rank.example.test");
    EXPECT_EQ(address.port, 7001);

    setenv("GLIMMERDEEP_RANK_HOST", "127.0.0.2", 1);
    setenv("GLIMMERDEEP_RANK_PORT", "7002", 1);
    address = rankServerAddress();
    EXPECT_EQ(address.host, "127.0.0.2");
    EXPECT_EQ(address.port, 7002);
}

TEST_F(RankServerAddress, AStoredPortOutOfRangeFallsBackTo6600) {
    engine::SettingsStore& settings = engine::SettingsStore::getInstance();
    // Valid ports run from 1 to 65535; 0 and 65536 are the nearest values outside.
    for (const int port : {0, -1, 65536}) {
        settings.setIntegerForKey("RankServerPort", port);
        EXPECT_EQ(rankServerAddress().port, 6600) << port;
    }
    settings.setStringForKey("RankServerHost", "");
    EXPECT_EQ(rankServerAddress().host, "127.0.0.1");
}

} // namespace
