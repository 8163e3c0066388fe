// The start scene's two rewards that end in a toast, and the share every screen starts: the rating reward
// (once, a while after the player went to rate the game) and the daily share reward (after a share the
// sharing kit reports as done). Main thread.
#pragma once

#include "common/BridgePlatform.h"

#include <string>

inline constexpr int kCommentRewardGold = 500;
inline constexpr int kShareRewardGold = 20;
// A share is rewarded at most once a day; the rating reward comes ten minutes after the visit.
inline constexpr int kShareRewardInterval = 86400;
inline constexpr int kCommentRewardInterval = 600;

// Grant and announce a reward (gold in memory, a toast in the system language).
void commentReward();
void shareReward();
// Shares the online share text of the system language ("sharekey_zh" / "sharekey_en") when there is one,
// else `text`, as title and body of an app share. The start scene and the game-over dialog use it.
void shareMyGame(const std::string& text);
// The sharing kit's answer to shareMyGame: a successful share earns the daily reward when due.
void shareResultHandler(int state, int platform, const zelmora::common::ShareContent& userInfo,
                        const zelmora::common::ShareContent& error);
