// The bookkeeping of the share and rating rewards, kept in the settings store so that it survives
// restarts. A share earns at most one reward per interval, and only when both the wall clock (which the
// player can set) says the interval has passed and the monotonic tick says at least ten minutes have; a
// rating earns one reward per installation, a while after the player first opened the rating screen.
// Main thread, except afterComment (see below).
#pragma once

#include <cstdint>
#include <functional>

namespace zelmora::common {

// Where the rules read the time. Empty members read the real clocks (PUB_GetCurrentTime and
// PUB_GetTickCount); tests set their own.
struct RewardClock {
    std::function<long()> now;           // seconds since the epoch
    std::function<std::uint32_t()> tick; // monotonic milliseconds, wrapping at 2^32
};
void setRewardClock(RewardClock clock);
// Seconds since the epoch by that clock; the rating request's daily limit reads it too.
long rewardClockNow();

// After a successful share: calls reward (when set) and records the share when one is due. True when it
// was rewarded.
bool checkShare(const std::function<void()>& reward, int interval);
// True when a share now would not be rewarded because one was rewarded recently.
bool isRewardShare(int interval);
// The same per sharing platform, under keys of their own; the reward receives the platform.
bool checkShareByPlat(const std::function<void(int platform)>& reward, int interval, int platform);
bool isRewardShareByPlat(int interval, int platform);

// The platform reports that the player went to rate the app: the first visit starts the wait for the
// reward, and every visit is counted ("user_commentCount"). The platform hands it to the main thread.
void afterComment();
// Gives the rating reward (when set and the build allows one) once interval seconds have passed since the
// first visit; after that the reward is spent for good, also in a build that gives none.
void checkComment(const std::function<void()>& reward, int interval);
// The rating reward has been given.
bool isRewardComment();
// A build whose version type contains "NO_COMMENT_REWARD" gives no rating reward.
bool isLimitComment();

} // namespace zelmora::common
