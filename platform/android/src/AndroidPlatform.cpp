/*
 * Forwards each platform call to the free function of the same name in common::android, so callers
 * can work with std::string and std::optional while the bridge takes C strings. Nothing is kept
 * between calls here: arguments go straight down and results come straight back. The char pointers
 * come from c_str() on the caller's strings, so they are good only while the call runs; a bridge
 * function that needs a text later has to copy it.
 */
#include "platform/android/AndroidPlatform.h"

#include "platform/android/AndroidBridge.h"

namespace zelmora::platform {

namespace android = common::android;

bool AndroidPlatform::initApp() {
    return android::initApp();
}

// The android:: prefix matters: inside a member function a bare onEvent would find the class's own
// overloads first, and the call would come back here instead of reaching the bridge.
void AndroidPlatform::onEvent(const std::string& id) {
    android::onEvent(id.c_str());
}

void AndroidPlatform::onEvent(const std::string& id, const std::string& label) {
    android::onEvent(id.c_str(), label.c_str());
}

void AndroidPlatform::onEvent(const std::string& id, int n) {
    android::onEvent(id.c_str(), n);
}

void AndroidPlatform::onEvent(const std::string& id, const std::string& label, int n) {
    android::onEvent(id.c_str(), label.c_str(), n);
}

void AndroidPlatform::onEventDuration(const std::string& id, int ms) {
    android::onEventDuration(id.c_str(), ms);
}

void AndroidPlatform::onEventDuration(const std::string& id, const std::string& label, int ms) {
    android::onEventDuration(id.c_str(), label.c_str(), ms);
}

void AndroidPlatform::onPageStart(const std::string& page) {
    android::onPageStart(page.c_str());
}

void AndroidPlatform::onPageEnd(const std::string& page) {
    android::onPageEnd(page.c_str());
}

void AndroidPlatform::onLevelStart(const std::string& level) {
    android::onLevelStart(level.c_str());
}

void AndroidPlatform::onLevelFail(const std::string& level) {
    android::onLevelFail(level.c_str());
}

void AndroidPlatform::onLevelFinish(const std::string& level) {
    android::onLevelFinish(level.c_str());
}

void AndroidPlatform::onBuyItem(const std::string& item, int number, double price) {
    android::onBuyItem(item.c_str(), number, price);
}

// The caller has to test for nullopt before using the text; an empty text is still a value.
std::optional<std::string> AndroidPlatform::getOnlineConfigParams(const std::string& key) {
    return android::getOnlineConfigParams(key.c_str());
}

std::optional<std::string> AndroidPlatform::getAppPkgName() {
    return android::getAppPkgName();
}

std::optional<std::string> AndroidPlatform::getAppVersion() {
    return android::getAppVersion();
}

std::optional<std::string> AndroidPlatform::getAppChannel() {
    return android::getAppChannel();
}

// Unlike the getters above, this returns a plain string, so there is no nullopt to signal a
// missing id.
std::string AndroidPlatform::getDevId() {
    return android::getDevId();
}

std::optional<std::string> AndroidPlatform::createGUID() {
    return android::createGUID();
}

std::string AndroidPlatform::getAppVerType() {
    return android::getAppVerType();
}

void AndroidPlatform::showHint(const std::string& text) {
    android::showHint(text.c_str());
}

void AndroidPlatform::showDialog(const std::string& title, const std::string& text) {
    android::showDialog(title.c_str(), text.c_str());
}

void AndroidPlatform::showFeedback() {
    android::showFeedback();
}

void AndroidPlatform::showComment() {
    android::showComment();
}

void AndroidPlatform::showExitGame() {
    android::showExitGame();
}

void AndroidPlatform::openUrl(const std::string& url) {
    android::openUrl(url.c_str());
}

} // namespace zelmora::platform
