// What the portable bridge (common/Bridge.h) forwards to: the app's platform side. The desktop and the
// Android (JNI) implementations live in the platform layer; one is installed at start-up.
// Main thread.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace zelmora::common {

// What a share hands the sharing kit: "title", "content", "url" (when there is one), "image" (a picture
// file on the device) and "type" ("2" an app share with its link, "1" a picture share).
using ShareContent = std::map<std::string, std::string>;
// The sharing kit's answer: its response state (1 success), the platform shared to, and the kit's user
// data and error data.
using ShareCallback =
    std::function<void(int state, int platform, const ShareContent& userInfo, const ShareContent& error)>;
inline constexpr int kShareSucceeded = 1;
inline constexpr int kShareFailed = 2;

// Every operation has a default that behaves as if the platform side were missing: events go nowhere,
// texts are absent, screens do not open and start-up fails. An implementation overrides what it has.
class BridgePlatform {
public:
    virtual ~BridgePlatform() = default;

    // Starts the platform side; false when it cannot run the game (the app then closes).
    virtual bool initApp() { return false; }

    // Analytics. Absent texts arrive empty; counts and durations as 32-bit ints.
    virtual void onEvent(const std::string& /*id*/) {}
    virtual void onEvent(const std::string& /*id*/, const std::string& /*label*/) {}
    virtual void onEvent(const std::string& /*id*/, int /*n*/) {}
    virtual void onEvent(const std::string& /*id*/, const std::string& /*label*/, int /*n*/) {}
    virtual void onEventDuration(const std::string& /*id*/, int /*ms*/) {}
    virtual void onEventDuration(const std::string& /*id*/, const std::string& /*label*/, int /*ms*/) {}
    virtual void onPageStart(const std::string& /*page*/) {}
    virtual void onPageEnd(const std::string& /*page*/) {}
    virtual void onLevelStart(const std::string& /*level*/) {}
    virtual void onLevelFail(const std::string& /*level*/) {}
    virtual void onLevelFinish(const std::string& /*level*/) {}
    virtual void onBuyItem(const std::string& /*item*/, int /*number*/, double /*price*/) {}

    // Online configuration and app information; nullopt when not available.
    virtual std::optional<std::string> getOnlineConfigParams(const std::string& /*key*/) {
        return std::nullopt;
    }
    virtual std::optional<std::string> getAppPkgName() { return std::nullopt; }
    virtual std::optional<std::string> getAppVersion() { return std::nullopt; }
    virtual std::optional<std::string> getAppChannel() { return std::nullopt; }
    // Empty when not available.
    virtual std::string getDevId() { return {}; }
    virtual std::string getAppVerType() { return {}; }
    // A new unique id made by the platform; nullopt when it cannot make one.
    virtual std::optional<std::string> createGUID() { return std::nullopt; }
    // The current-language code: 1 Chinese, 0 English, other codes other languages.
    virtual int getCurrentLanguage() { return 0; }

    // Screens of the platform side.
    virtual void showHint(const std::string& /*text*/) {}
    virtual void showDialog(const std::string& /*title*/, const std::string& /*text*/) {}
    virtual void showFeedback() {}
    virtual void showComment() {}
    virtual void showExitGame() {}
    virtual void openUrl(const std::string& /*url*/) {}

    // The sharing kit: a menu over all its platforms anchored at a point with an arrow-direction code of
    // the kit's, or one platform directly. Without a kit nothing is shared and the callback never runs.
    virtual void showShareMenu(const ShareContent& /*content*/, float /*anchorX*/, float /*anchorY*/,
                               int /*arrowDirection*/, const ShareCallback& /*callback*/) {}
    virtual void shareToPlatform(int /*platform*/, const ShareContent& /*content*/,
                                 const ShareCallback& /*callback*/) {}

    // Advertising: the platform decides whether and what it shows. Without one there are no ads and no
    // ads wall.
    virtual void showBanner(int /*position*/) {}
    virtual void hideBanner() {}
    virtual void showInterstitial() {}
    virtual void closeInterstitial() {}
    virtual bool isSupportAdsWall() { return false; }
    virtual void showAdsWall() {}
};

// Installs the platform the bridge forwards to (not owned; it must outlive its use) and makes its device id
// the one the ranking service sends. Null goes back to the missing platform above and to the desktop's
// own device id.
void setBridgePlatform(BridgePlatform* platform);
// The installed platform, or the missing one; never null.
BridgePlatform& bridgePlatform();

} // namespace zelmora::common
