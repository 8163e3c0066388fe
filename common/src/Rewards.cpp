#include "common/Rewards.h"

#include "common/Bridge.h"
#include "common/PUB_Text.h"
#include "common/PUB_Time.h"
#include "engine/SettingsStore.hpp"

#include <string>

namespace zelmora::common {
namespace {

constexpr const char* kLastShareDateKey = "user_lastShareDate";
constexpr const char* kLastShareTimeKey = "user_lastShareTime";
constexpr const char* kLastCommentKey = "user_lastComment";
constexpr const char* kCommentCountKey = "user_commentCount";
constexpr const char* kCommentRewarded = "REWARD";
constexpr const char* kDateFormat = "%Y-%m-%d %H:%M:%S";
constexpr const char* kDateScan = "%d-%d-%d %d:%d:%d";
// Ten minutes of monotonic time must pass between two rewarded shares, whatever the wall clock says.
constexpr std::uint32_t kMinShareTickGap = 600000;

RewardClock& clock() {
    static RewardClock installed;
    return installed;
}

std::uint32_t tick() {
    return clock().tick ? clock().tick() : PUB_GetTickCount();
}

engine::SettingsStore& settings() {
    return engine::SettingsStore::getInstance();
}

struct ShareKeys {
    std::string date;
    std::string tick;
};

ShareKeys appKeys() {
    return {kLastShareDateKey, kLastShareTimeKey};
}

ShareKeys platformKeys(int platform) {
    return {PUB_strformat("%s_p%d", kLastShareDateKey, platform),
            PUB_strformat("%s_p%d", kLastShareTimeKey, platform)};
}

bool sharedRecently(const ShareKeys& keys, int interval, long at, std::uint32_t tickNow) {
    const std::string date = settings().getStringForKey(keys.date, "");
    if (date.empty()) {
        return false;
    }
    const int seconds = PUB_TimeIntervalMs(PUB_StrToTm(date.c_str(), kDateScan), at);
    // After a device restart the tick starts low again: the unsigned difference is then large, and only
    // the wall clock decides.
    const auto storedTick = static_cast<std::uint32_t>(settings().getIntegerForKey(keys.tick, 0));
    return seconds < interval || tickNow - storedTick <= kMinShareTickGap;
}

bool checkShareWith(const ShareKeys& keys, const std::function<void()>& reward, int interval) {
    const long at = rewardClockNow();
    const std::uint32_t tickNow = tick();
    if (sharedRecently(keys, interval, at, tickNow)) {
        return false;
    }
    if (reward) {
        reward();
    }
    settings().setStringForKey(keys.date, PUB_TmToStr(at, kDateFormat));
    settings().setIntegerForKey(keys.tick, static_cast<int>(tickNow));
    // A reward already given must not come again after a crash. A failed flush is logged and the dates
    // stay in memory for the next one.
    (void)settings().flush();
    return true;
}

} // namespace

void setRewardClock(RewardClock installed) {
    clock() = std::move(installed);
}

long rewardClockNow() {
    return clock().now ? clock().now() : PUB_GetCurrentTime();
}

bool checkShare(const std::function<void()>& reward, int interval) {
    return checkShareWith(appKeys(), reward, interval);
}

bool isRewardShare(int interval) {
    return sharedRecently(appKeys(), interval, rewardClockNow(), tick());
}

bool checkShareByPlat(const std::function<void(int platform)>& reward, int interval, int platform) {
    return checkShareWith(
        platformKeys(platform),
        [&] {
            if (reward) {
                reward(platform);
            }
        },
        interval);
}

bool isRewardShareByPlat(int interval, int platform) {
    return sharedRecently(platformKeys(platform), interval, rewardClockNow(), tick());
}

void afterComment() {
    if (settings().getStringForKey(kLastCommentKey, "").empty()) {
        settings().setStringForKey(kLastCommentKey, PUB_TmToStr(rewardClockNow(), kDateFormat));
    }
    settings().setIntegerForKey(kCommentCountKey, settings().getIntegerForKey(kCommentCountKey, 0) + 1);
    // A failed flush is logged and the count stays in memory for the next one.
    (void)settings().flush();
}

void checkComment(const std::function<void()>& reward, int interval) {
    const std::string visited = settings().getStringForKey(kLastCommentKey, "");
    if (visited.empty() || visited == kCommentRewarded) {
        return;
    }
    if (PUB_TimeIntervalMs(PUB_StrToTm(visited.c_str(), kDateScan), rewardClockNow()) < interval) {
        return;
    }
    if (!isLimitComment() && reward) {
        reward();
    }
    settings().setStringForKey(kLastCommentKey, kCommentRewarded);
    // A failed flush is logged and the mark stays in memory for the next one.
    (void)settings().flush();
}

bool isRewardComment() {
    return settings().getStringForKey(kLastCommentKey, "") == kCommentRewarded;
}

bool isLimitComment() {
    const std::string type = getAppVerType();
    return !type.empty() && type.find("NO_COMMENT_REWARD") != std::string::npos;
}

} // namespace zelmora::common
