// The start scene's share and rating rewards, through its buttons and its entering step, on a headless
// session whose platform shares every time; the reward clock is driven by hand.
#include "SimSession.h"
#include "common/Rewards.h"
#include "engine/FileUtils.hpp"
#include "persistence/GlobalCounters.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Keeps one temporary directory for a whole test, so a second launch finds what the first one
// stored there, while the session object itself is replaced.
class StartRewardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs this writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "glimmerdeep-promo-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_oldRoot = engine::FileUtils::getInstance().getResourceRoot();
        engine::FileUtils::getInstance().setResourceRoot(GLIMMERDEEP_RESOURCE_DIR);
        // Both lambdas capture this, so TearDown has to replace them before the fixture goes away.
        zelmora::common::setRewardClock({[this] { return m_now; }, [this] { return m_tick; }});
    }
    void TearDown() override {
        // The session goes first, while its clock, resource root and directory are still in place.
        m_session.reset();
        zelmora::common::setRewardClock({});
        engine::FileUtils::getInstance().setResourceRoot(m_oldRoot);
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    void launch() {
        // Without this reset, make_unique would build the new session while the old one still held
        // the same directory.
        m_session.reset();
        m_session = std::make_unique<SimSession>(m_dir);
        ASSERT_TRUE(m_session->launchApp(3));
        m_session->events().take();
    }
    // The platform lines the touch of the share button produced.
    std::vector<std::string> share() {
        m_session->touch(engine::Point(436.f, 270.f));
        EXPECT_TRUE(m_session->runUntilIdle());
        return platformLines();
    }
    std::vector<std::string> platformLines() {
        std::vector<std::string> lines;
        for (const std::string& line : m_session->events().take()) {
            // With position 0, rfind only tests for the prefix.
            if (line.rfind("platform ", 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    // Moves both clocks together: wait(3600) adds 3600 to m_now and 3600000 to m_tick.
    void wait(long seconds) {
        m_now += seconds;
        m_tick += static_cast<std::uint32_t>(seconds * 1000);
    }

    long m_now = 1766000000;
    std::uint32_t m_tick = 9'000'000;
    std::string m_oldRoot;
    std::string m_dir;
    std::unique_ptr<SimSession> m_session;
};

TEST_F(StartRewardsTest, TheShareButtonRewardsTwentyGoldOnceADay) {
    launch();
    const int gold = g_nGoldNum;
    std::vector<std::string> lines = share();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("platform share 我在玩《Glimmerdeep》", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "platform showHint 每日分享奖励 20 金币");
    EXPECT_EQ(g_nGoldNum, gold + 20);
    wait(3600);
    EXPECT_EQ(share().size(), 1u); // shared, not rewarded
    // By now 90000 seconds have passed since the first share, more than a full day.
    wait(86400);
    launch(); // the day survives a restart of the game
    EXPECT_EQ(share().back(), "platform showHint 每日分享奖励 20 金币");
    EXPECT_EQ(g_nGoldNum, gold + 40);
}

TEST_F(StartRewardsTest, EnteringTheStartSceneTenMinutesAfterARatingVisitRewardsFiveHundredOnce) {
    launch();
    const int gold = g_nGoldNum;
    zelmora::common::afterComment();
    wait(9 * 60);
    launch();
    EXPECT_TRUE(platformLines().empty());
    // 540 + 60 = 600 seconds, exactly the ten minutes.
    wait(60);
    launch();
    EXPECT_EQ(g_nGoldNum, gold + 500);
    // A further day shows that this reward, unlike the one for sharing, does not come back.
    wait(86400);
    launch();
    EXPECT_EQ(g_nGoldNum, gold + 500);
}

} // namespace
