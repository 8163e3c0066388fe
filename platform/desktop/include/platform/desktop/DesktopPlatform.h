// The platform side of a desktop player: analytics to the log and to a JSON-lines file, online
// configuration from a file, app information from the settings store, toasts drawn over the running scene,
// dialogs in the log, shares copied to the clipboard, the rating screen and web addresses opened in the
// system browser and an exit prompt that asks for a second press.
// Main thread.
#pragma once

#include "common/BridgePlatform.h"
#include "platform/desktop/DesktopAnalytics.h"
#include "platform/desktop/DesktopOnlineConfig.h"

#include <functional>
#include <string>

namespace zelmora::platform {

// Puts text on the system clipboard; false when it could not.
using Clipboard = std::function<bool(const std::string& text)>;
// The clipboard of the desktop's window system (it needs the game's window).
bool systemClipboard(const std::string& text);

struct DesktopPlatformSettings {
    // The program that opens a web address; it gets the address as its one argument.
    std::string urlOpener = "xdg-open";
    // Inside the writable directory; an empty name keeps the events in the log only.
    std::string analyticsFileName = "analytics.jsonl";
    // Inside the writable directory: a JSON object of texts, e.g. {"ShareUrl": "https://..."}.
    std::string onlineConfigFileName = "online_config.json";
    // A second exit request within this many seconds of engine time ends the game.
    double exitConfirmSeconds = 2.0;
    // The language code to answer (1 Chinese, 0 English); -1 takes it from the environment's locale.
    int language = -1;
    // Where a share's text goes.
    Clipboard clipboard = systemClipboard;
};

// App information comes from the settings store, with these keys and defaults.
inline constexpr const char* kAppPkgNameKey = "AppPkgName";
inline constexpr const char* kAppPkgNameDefault = "com.zelmora.glimmerdeep";
inline constexpr const char* kAppVersionKey = "AppVersion";
inline constexpr const char* kAppVersionDefault = "1.0";
inline constexpr const char* kAppChannelKey = "AppChannel";
inline constexpr const char* kAppChannelDefault = "desktop";
inline constexpr const char* kAppVerTypeKey = "AppVerType";
// The app's page in the store, opened by the rating screen.
inline constexpr const char* kAppStoreUrlKey = "AppStoreUrl";
inline constexpr const char* kAppStoreUrlDefault = "https://glimmerdeep.example/rate";

class DesktopPlatform : public common::BridgePlatform {
public:
    explicit DesktopPlatform(DesktopPlatformSettings settings = {});

    bool initApp() override;

    void onEvent(const std::string& id) override;
    void onEvent(const std::string& id, const std::string& label) override;
    void onEvent(const std::string& id, int n) override;
    void onEvent(const std::string& id, const std::string& label, int n) override;
    void onEventDuration(const std::string& id, int ms) override;
    void onEventDuration(const std::string& id, const std::string& label, int ms) override;
    void onPageStart(const std::string& page) override;
    void onPageEnd(const std::string& page) override;
    void onLevelStart(const std::string& level) override;
    void onLevelFail(const std::string& level) override;
    void onLevelFinish(const std::string& level) override;
    void onBuyItem(const std::string& item, int number, double price) override;

    std::optional<std::string> getOnlineConfigParams(const std::string& key) override;
    std::optional<std::string> getAppPkgName() override;
    std::optional<std::string> getAppVersion() override;
    std::optional<std::string> getAppChannel() override;
    // The desktop's own id, kept in the settings store (common/DevId.h).
    std::string getDevId() override;
    std::optional<std::string> createGUID() override;
    std::string getAppVerType() override;
    // The language of the settings, else from the environment's locale: 1 for Chinese, 0 for every other.
    int getCurrentLanguage() override;

    // Logged, and drawn over the running scene for two seconds.
    void showHint(const std::string& text) override;
    void showDialog(const std::string& title, const std::string& text) override;
    void showFeedback() override;
    // Opens the store address (AppStoreUrl) in the browser; an opened page counts as a rating visit.
    void showComment() override;
    // The first request shows a toast asking for a second one; a second within exitConfirmSeconds of
    // engine time ends the engine's main loop.
    void showExitGame() override;
    // Only http and https addresses are opened, through the url opener without a shell.
    void openUrl(const std::string& url) override;

    // A share, menu or not, copies the text (and its link) to the clipboard, says so in a toast and
    // reports success; a clipboard that refuses it reports a failed share.
    void showShareMenu(const common::ShareContent& content, float anchorX, float anchorY, int arrowDirection,
                       const common::ShareCallback& callback) override;
    void shareToPlatform(int platform, const common::ShareContent& content,
                         const common::ShareCallback& callback) override;

    // No ads on the desktop: each request is logged with what it asked for; there is no ads wall.
    void showBanner(int position) override;
    void hideBanner() override;
    void showInterstitial() override;
    void closeInterstitial() override;
    bool isSupportAdsWall() override;
    void showAdsWall() override;

private:
    bool openAddress(const std::string& url);
    void copyShare(int platform, const common::ShareContent& content, const common::ShareCallback& callback);

    DesktopPlatformSettings m_settings;
    DesktopAnalytics m_analytics;
    DesktopOnlineConfig m_onlineConfig;
    double m_exitAskedAt = -1.0; // engine time of the last unanswered exit request; < 0 none
};

} // namespace zelmora::platform
