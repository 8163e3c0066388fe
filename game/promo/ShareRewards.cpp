/*
 * Both rewards go through rewardGold, which adds to the global gold counter and then shows the
 * toast. A share starts in shareMyGame, which passes shareResultHandler along as the callback, and
 * only a success state there leads on to shareReward.
 */
#include "promo/ShareRewards.h"

#include "common/Bridge.h"
#include "common/PUB_Text.h"
#include "common/Rewards.h"
#include "common/Share.h"
#include "persistence/GlobalCounters.h"

namespace {

bool chinese() {
    return zelmora::common::getSystemLanguage() == 1;
}

void rewardGold(int gold, const std::string& toast) {
    g_nGoldNum += gold;
    zelmora::common::showToast(toast.c_str());
}

} // namespace

void commentReward() {
    // Gold and toast use the same constant, so they cannot disagree: 500 gives "Comment Reward 500
    // golds".
    rewardGold(kCommentRewardGold, chinese() ? PUB_strformat("好评奖励 %d 金币", kCommentRewardGold)
                                             : PUB_strformat("Comment Reward %d golds", kCommentRewardGold));
}

void shareReward() {
    rewardGold(kShareRewardGold, chinese() ? PUB_strformat("每日分享奖励 %d 金币", kShareRewardGold)
                                           : PUB_strformat("Daily share get %d golds", kShareRewardGold));
}

void shareMyGame(const std::string& text) {
    const char* online = zelmora::common::getOnlineConfigParams(
        zelmora::common::SelectLanguageBySystem("sharekey_zh", "sharekey_en"));
    // The null test must come before the dereference; a null or empty online text falls back to
    // the caller's.
    const std::string shareText = online != nullptr && *online != '\0' ? online : text;
    zelmora::common::shareApp(shareText.c_str(), shareText.c_str(), shareResultHandler,
                              engine::Point(768.f, 750.f));
}

void shareResultHandler(int state, int /*platform*/, const zelmora::common::ShareContent& /*userInfo*/,
                        const zelmora::common::ShareContent& /*error*/) {
    if (state == zelmora::common::kShareSucceeded) {
        // shareReward is passed uncalled, with one day in seconds (86400), so no gold is added
        // directly here.
        zelmora::common::checkShare(shareReward, kShareRewardInterval);
    }
}
