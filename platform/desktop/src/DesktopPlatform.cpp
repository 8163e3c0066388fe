/*
 * Carries out the platform calls with what a desktop offers. Analytics calls become named fields
 * for m_analytics, app information is read from the settings store, and shares and exit requests
 * answer the player through toasts. showComment and openUrl both go through openAddress, and both
 * share calls end in copyShare. The exit prompt keeps its state in m_exitAskedAt between two
 * requests.
 */
#include "platform/desktop/DesktopPlatform.h"

#include "common/Bridge.h"
#include "common/BridgeNativeCalls.h"
#include "common/DevId.h"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Logger.hpp"
#include "engine/SettingsStore.hpp"
#include "platform/desktop/DesktopLanguage.h"
#include "platform/desktop/DesktopToast.h"
#include "platform/desktop/DesktopUrl.h"

#include <sys/wait.h>
#include <thread>

namespace zelmora::platform {
namespace {

// An empty name stays empty: joined to the directory it would become the path of the directory
// itself, and analytics could no longer tell that no file is wanted.
std::string inWritableDirectory(const std::string& fileName) {
    return fileName.empty() ? std::string() : engine::FileUtils::getInstance().getWritablePath() + fileName;
}

std::string setting(const char* key, const char* defaultValue) {
    return engine::SettingsStore::getInstance().getStringForKey(key, defaultValue);
}

} // namespace

// The file names are read from m_settings because settings has been moved from by then. This
// relies on m_settings being declared before m_analytics and m_onlineConfig, since members are
// built in declaration order.
DesktopPlatform::DesktopPlatform(DesktopPlatformSettings settings)
    : m_settings(std::move(settings)), m_analytics(inWritableDirectory(m_settings.analyticsFileName)),
      m_onlineConfig(inWritableDirectory(m_settings.onlineConfigFileName)) {}

// Nothing is left to start: the constructor builds the helpers, and the online configuration loads
// itself on first use.
bool DesktopPlatform::initApp() {
    return true;
}

void DesktopPlatform::onEvent(const std::string& id) {
    m_analytics.record("onEvent", {{"id", id}});
}

void DesktopPlatform::onEvent(const std::string& id, const std::string& label) {
    m_analytics.record("onEvent", {{"id", id}, {"label", label}});
}

// n is stored as an int, not as text, so it reaches the JSON line as a number.
void DesktopPlatform::onEvent(const std::string& id, int n) {
    m_analytics.record("onEvent", {{"id", id}, {"n", n}});
}

void DesktopPlatform::onEvent(const std::string& id, const std::string& label, int n) {
    m_analytics.record("onEvent", {{"id", id}, {"label", label}, {"n", n}});
}

void DesktopPlatform::onEventDuration(const std::string& id, int ms) {
    m_analytics.record("onEventDuration", {{"id", id}, {"ms", ms}});
}

void DesktopPlatform::onEventDuration(const std::string& id, const std::string& label, int ms) {
    m_analytics.record("onEventDuration", {{"id", id}, {"label", label}, {"ms", ms}});
}

void DesktopPlatform::onPageStart(const std::string& page) {
    m_analytics.record("onPageStart", {{"page", page}});
}

void DesktopPlatform::onPageEnd(const std::string& page) {
    m_analytics.record("onPageEnd", {{"page", page}});
}

void DesktopPlatform::onLevelStart(const std::string& level) {
    m_analytics.record("onLevelStart", {{"level", level}});
}

void DesktopPlatform::onLevelFail(const std::string& level) {
    m_analytics.record("onLevelFail", {{"level", level}});
}

void DesktopPlatform::onLevelFinish(const std::string& level) {
    m_analytics.record("onLevelFinish", {{"level", level}});
}

void DesktopPlatform::onBuyItem(const std::string& item, int number, double price) {
    m_analytics.record("onBuyItem", {{"item", item}, {"number", number}, {"price", price}});
}

std::optional<std::string> DesktopPlatform::getOnlineConfigParams(const std::string& key) {
    return m_onlineConfig.get(key);
}

// The default fills in for a missing setting, so on the desktop this and the next two getters
// never answer nullopt.
std::optional<std::string> DesktopPlatform::getAppPkgName() {
    return setting(kAppPkgNameKey, kAppPkgNameDefault);
}

std::optional<std::string> DesktopPlatform::getAppVersion() {
    return setting(kAppVersionKey, kAppVersionDefault);
}

std::optional<std::string> DesktopPlatform::getAppChannel() {
    return setting(kAppChannelKey, kAppChannelDefault);
}

std::string DesktopPlatform::getDevId() {
    return common::desktopDevId();
}

std::optional<std::string> DesktopPlatform::createGUID() {
    return common::desktopGUID();
}

std::string DesktopPlatform::getAppVerType() {
    return setting(kAppVerTypeKey, "");
}

// Any negative setting, not just -1, falls through to the environment.
int DesktopPlatform::getCurrentLanguage() {
    return m_settings.language >= 0 ? m_settings.language : environmentLanguage();
}

// The log line stands alone when no scene is running, as the toast is then not drawn.
void DesktopPlatform::showHint(const std::string& text) {
    engine::logInfo("toast: %s", text.c_str());
    showDesktopToast(text);
}

void DesktopPlatform::showDialog(const std::string& title, const std::string& text) {
    engine::logInfo("dialog: %s: %s", title.c_str(), text.c_str());
}

void DesktopPlatform::showFeedback() {
    engine::logInfo("feedback: there is no feedback screen on the desktop");
}

void DesktopPlatform::showComment() {
    if (!openAddress(setting(kAppStoreUrlKey, kAppStoreUrlDefault))) {
        return;
    }
    // On the phone the store screen reports the visit back; here the opened page is the visit.
    if (const common::NativeCallHooks hooks = common::nativeCallHooks(); hooks.afterComment) {
        // Runs as soon as the opener has started; nothing here waits for the page to load.
        hooks.afterComment();
    }
}

void DesktopPlatform::showExitGame() {
    engine::Director* director = engine::Director::getInstance();
    const double now = director->getTotalTime();
    // With the default of 2 seconds, requests at 10.0 and 11.5 end the game, while one at 13.0
    // after 10.0 counts as a new first request. The test for >= 0 is needed because -1 means no
    // request: without it a first request at 0.5 would be only 1.5 seconds after -1 and would end
    // the game at once.
    if (m_exitAskedAt >= 0.0 && now - m_exitAskedAt <= m_settings.exitConfirmSeconds) {
        m_exitAskedAt = -1.0;
        director->end();
        return;
    }
    m_exitAskedAt = now;
    common::showToast(
        common::SelectLanguageBySystem("再按一次退出游戏", "Press back again to leave the game"));
}

void DesktopPlatform::openUrl(const std::string& url) {
    openAddress(url);
}

// True means that the opener process was started, not that the page was shown.
bool DesktopPlatform::openAddress(const std::string& url) {
    const std::optional<pid_t> child = launchUrlOpener(m_settings.urlOpener, url);
    if (!child) {
        return false;
    }
    // The opener hands the address to the browser and ends; reap it without holding up the frame.
    std::thread([pid = *child] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

void DesktopPlatform::showShareMenu(const common::ShareContent& content, float /*anchorX*/, float /*anchorY*/,
                                    int /*arrowDirection*/, const common::ShareCallback& callback) {
    // A menu share names no platform, so the callback gets 0.
    copyShare(0, content, callback);
}

void DesktopPlatform::shareToPlatform(int platform, const common::ShareContent& content,
                                      const common::ShareCallback& callback) {
    copyShare(platform, content, callback);
}

void DesktopPlatform::copyShare(int platform, const common::ShareContent& content,
                                const common::ShareCallback& callback) {
    const auto field = [&](const char* key) {
        const auto found = content.find(key);
        return found != content.end() ? found->second : std::string();
    };
    std::string text = field("content");
    // The link is added on its own line unless the text already contains it; with no text the link
    // stands alone, without a leading line break.
    if (const std::string url = field("url"); !url.empty() && text.find(url) == std::string::npos) {
        text += (text.empty() ? "" : "\n") + url;
    }
    // An empty clipboard function counts as a failed copy, since calling it would throw.
    const bool copied = m_settings.clipboard && m_settings.clipboard(text);
    engine::logInfo("share: %s the clipboard: %s", copied ? "copied to" : "could not copy to", text.c_str());
    common::showToast(
        copied
            ? common::SelectLanguageBySystem("分享内容已复制到剪贴板", "Share text copied to the clipboard")
            : common::SelectLanguageBySystem("无法复制分享内容", "The share text could not be copied"));
    // Called before the share call returns, on success and failure alike, and after the toast has
    // been requested.
    if (callback) {
        callback(copied ? common::kShareSucceeded : common::kShareFailed, platform, {}, {});
    }
}

// The ads calls do nothing beyond their log line, so no caller should wait for an ad to appear or
// close.
void DesktopPlatform::showBanner(int position) {
    engine::logInfo("ads: showBanner(%d): no ads on the desktop", position);
}

void DesktopPlatform::hideBanner() {
    engine::logInfo("ads: hideBanner(): no ads on the desktop");
}

void DesktopPlatform::showInterstitial() {
    engine::logInfo("ads: showInterstitial(): no ads on the desktop");
}

void DesktopPlatform::closeInterstitial() {
    engine::logInfo("ads: closeInterstitial(): no ads on the desktop");
}

bool DesktopPlatform::isSupportAdsWall() {
    engine::logInfo("ads: isSupportAdsWall(): no ads wall on the desktop");
    return false;
}

void DesktopPlatform::showAdsWall() {
    engine::logInfo("ads: showAdsWall(): no ads wall on the desktop");
}

} // namespace zelmora::platform
