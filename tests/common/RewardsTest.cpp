// The share and rating rewards against a settings store in a fresh folder, with both clocks driven by hand.
#include "common/Rewards.h"

#include "common/BridgeRecordingPlatform.h"
#include "common/PUB_Time.h"
#include "engine/SettingsStore.hpp"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using namespace zelmora::common;

namespace {

constexpr long kStart = 1766000000; // a December 2025 afternoon
constexpr int kDay = 86400;
// In milliseconds, the unit of the monotonic clock.
constexpr std::uint32_t kMinute = 60000;

class RewardsTest : public ::testing::Test {
protected:
    // The clock functions read m_now and m_tick at each call, so a test moves time just by
    // changing these members.
    void SetUp() override {
        char pattern[] = "/tmp/rewards-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        settings().setFilePath(m_dir + "/settings.json");
        setRewardClock({[this] { return m_now; }, [this] { return m_tick; }});
        setBridgePlatform(&m_platform);
    }
    // The clock functions capture this fixture and the platform is one of its members, so both are
    // taken out of the global hooks before the fixture is destroyed.
    void TearDown() override {
        setBridgePlatform(nullptr);
        setRewardClock({});
        settings().setFilePath("");
        std::filesystem::remove_all(m_dir);
    }
    static engine::SettingsStore& settings() { return engine::SettingsStore::getInstance(); }
    // Both clocks move on, as they do while the device runs.
    void wait(long seconds) {
        // The wall clock counts seconds and the tick milliseconds: wait(300) adds 300 to one and
        // 300,000 to the other.
        m_now += seconds;
        m_tick += static_cast<std::uint32_t>(seconds * 1000);
    }
    // Returns whether the share was rewarded, while m_rewards counts how often the callback ran.
    // Tests compare both.
    bool share() {
        return checkShare([this] { ++m_rewards; }, kDay);
    }

    long m_now = kStart;
    std::uint32_t m_tick = 5'000'000;
    int m_rewards = 0;
    BridgeRecordingPlatform m_platform;

private:
    std::string m_dir;
};

TEST_F(RewardsTest, AShareIsRewardedOnlyWhenBothClocksSayEnoughTimePassed) {
    struct Case {
        const char* what;
        long wallSeconds;         // since the rewarded share
        std::int64_t tickSeconds; // monotonic time since it; negative: the device restarted since
        bool rewarded;
    };
    // The limit is one day on both clocks. Once the device has restarted, the tick can't be
    // compared with the stored one and the wall clock decides alone.
    const Case cases[] = {
        {"five minutes later", 300, 300, false},
        {"a day later but five minutes of monotonic time (clock moved forward)", 25 * 3600, 300, false},
        {"25 hours later", 25 * 3600, 25 * 3600, true},
        {"just under a day", kDay - 1, kDay - 1, false},
        {"wall clock set back a week", -7 * kDay, 25 * 3600, false},
        {"after a device restart, more than a day on the wall clock", 25 * 3600, -1, true},
        {"after a device restart, an hour on the wall clock", 3600, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without the stored date and tick, each case begins again with a first share.
        settings().deleteValueForKey("user_lastShareDate");
        settings().deleteValueForKey("user_lastShareTime");
        m_now = kStart;
        m_tick = 5'000'000;
        m_rewards = 0;
        // isRewardShare tells that the reward has been had for the current period, not that one is
        // due. It is therefore false before the first share and the opposite of the expected
        // reward further down.
        ASSERT_FALSE(isRewardShare(kDay));
        ASSERT_TRUE(share()); // the first share ever is rewarded
        EXPECT_EQ(settings().getStringForKey("user_lastShareDate", ""),
                  PUB_TmToStr(kStart, "%Y-%m-%d %H:%M:%S"));
        EXPECT_EQ(settings().getIntegerForKey("user_lastShareTime", 0), 5'000'000);
        m_now = kStart + c.wallSeconds;
        // A restart shows as a tick of 120,000, which is below the stored 5,000,000.
        m_tick =
            c.tickSeconds < 0 ? 2 * kMinute : 5'000'000 + static_cast<std::uint32_t>(c.tickSeconds * 1000);
        // Has to be asked before share(), because a rewarded share stores new times and would
        // change the answer.
        EXPECT_EQ(isRewardShare(kDay), !c.rewarded);
        EXPECT_EQ(share(), c.rewarded);
        EXPECT_EQ(m_rewards, c.rewarded ? 2 : 1);
    }
}

TEST_F(RewardsTest, ARefusedShareStoresNothingAndAPlatformKeepsItsOwnDay) {
    ASSERT_TRUE(share());
    wait(300);
    EXPECT_FALSE(share());
    // The refused share did not move the day: a day after the first it is due again.
    wait(kDay - 300 + 1);
    // This is 86,401 seconds after the first share but only 86,101 after the refused one. Had the
    // refusal been stored, the share would not be due yet.
    EXPECT_TRUE(share());

    std::vector<int> rewardedPlatforms;
    const auto rewardPlatform = [&](int platform) { rewardedPlatforms.push_back(platform); };
    EXPECT_TRUE(checkShareByPlat(rewardPlatform, kDay, 7)); // the app's share does not count for it
    EXPECT_TRUE(isRewardShareByPlat(kDay, 7));
    EXPECT_FALSE(isRewardShareByPlat(kDay, 8));
    EXPECT_TRUE(checkShareByPlat(rewardPlatform, kDay, 8));
    EXPECT_FALSE(checkShareByPlat(rewardPlatform, kDay, 7));
    // The callback receives the platform number. The refused second share on 7 adds no entry.
    EXPECT_EQ(rewardedPlatforms, (std::vector<int>{7, 8}));
    EXPECT_TRUE(settings().hasKey("user_lastShareDate_p7"));
    EXPECT_TRUE(settings().hasKey("user_lastShareTime_p8"));
}

TEST_F(RewardsTest, TheRatingRewardComesOnceTenMinutesAfterTheFirstVisit) {
    const auto check = [this] { checkComment([this] { ++m_rewards; }, 600); };
    check(); // never visited
    EXPECT_EQ(m_rewards, 0);
    // Getting the default back shows that the check stored nothing.
    EXPECT_EQ(settings().getStringForKey("user_lastComment", "x"), "x");

    afterComment();
    const std::string firstVisit = settings().getStringForKey("user_lastComment", "");
    wait(120);
    afterComment(); // a second visit keeps the first time stamp
    EXPECT_EQ(settings().getStringForKey("user_lastComment", ""), firstVisit);
    EXPECT_EQ(settings().getIntegerForKey("user_commentCount", 0), 2);

    // Now 540 seconds have passed since the first visit. The next 60 make exactly 600, which is
    // already enough. Counted from the second visit it would be only 480, and the reward would not
    // come.
    wait(9 * 60 - 120);
    check();
    EXPECT_EQ(m_rewards, 0);
    EXPECT_FALSE(isRewardComment());
    wait(60);
    check();
    EXPECT_EQ(m_rewards, 1);
    EXPECT_TRUE(isRewardComment());
    wait(kDay);
    afterComment();
    check();
    EXPECT_EQ(m_rewards, 1); // once per installation
    // The mark takes the place of the time stamp, and a later visit does not overwrite it.
    EXPECT_EQ(settings().getStringForKey("user_lastComment", ""), "REWARD");
}

TEST_F(RewardsTest, ABuildMarkedNoCommentRewardSpendsTheRewardWithoutGivingIt) {
    // The marker counts wherever it stands in the version type, at the start, in the middle or at
    // the end.
    for (const char* type : {"", "release", "NO_COMMENT_REWARD", "cn_NO_COMMENT_REWARD_v2"}) {
        m_platform.verType = type;
        EXPECT_EQ(isLimitComment(), std::string(type).find("NO_COMMENT_REWARD") != std::string::npos) << type;
    }
    m_platform.verType = "store_NO_COMMENT_REWARD";
    afterComment();
    // The full 600 seconds have passed, so the missing reward is due to the build type and not to
    // the time.
    wait(600);
    checkComment([this] { ++m_rewards; }, 600);
    EXPECT_EQ(m_rewards, 0);
    EXPECT_TRUE(isRewardComment());
}

} // namespace
