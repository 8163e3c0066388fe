// Start-up, app information, language and canvas helpers of the portable bridge.
#include "common/Bridge.h"
#include "common/BridgePlatform.h"
#include "engine/Director.hpp"
#include "engine/Node.hpp"
#include "engine/SettingsStore.hpp"
#include "engine/View.hpp"

#include <mutex>
#include <optional>
#include <set>

namespace zelmora::common {
namespace {

constexpr const char* kPlayTimesKey = "user_playTimes";
constexpr const char* kCommentCountKey = "user_commentCount";

// Texts handed out as `const char*` must stay valid for the life of the process. Each distinct value is
// kept once, so asking again and again costs no memory; a set's nodes never move.
const char* keepForProcess(const std::optional<std::string>& text) {
    if (!text) {
        return nullptr;
    }
    static std::mutex mutex;
    static std::set<std::string> kept;
    std::lock_guard lock(mutex);
    return kept.insert(*text).first->c_str();
}

} // namespace

int initApp() {
    if (!bridgePlatform().initApp()) {
        showToast(getSystemLanguage() == 1 ? "游戏初始化错误" : "Game Start Error");
        engine::Director::getInstance()->end();
        return 0;
    }
    initSharePlatformConfig();
    engine::SettingsStore& settings = engine::SettingsStore::getInstance();
    settings.setIntegerForKey(kPlayTimesKey, settings.getIntegerForKey(kPlayTimesKey, 0) + 1);
    // The first-start question is answered from this count: it must survive a crash right after start. A
    // failed flush is logged and the count stays in memory for the next one.
    (void)settings.flush();
    return 1;
}

void initSharePlatformConfig() {}

int getStartGameTimes() {
    return engine::SettingsStore::getInstance().getIntegerForKey(kPlayTimesKey, 0);
}

bool isFirstStartGame() {
    return getStartGameTimes() == 1;
}

const char* getOnlineConfigParams(const char* key) {
    return keepForProcess(bridgePlatform().getOnlineConfigParams(key != nullptr ? key : ""));
}

const char* getAppPkgName() {
    return keepForProcess(bridgePlatform().getAppPkgName());
}

const char* getAppVersion() {
    return keepForProcess(bridgePlatform().getAppVersion());
}

const char* getAppChannel() {
    return keepForProcess(bridgePlatform().getAppChannel());
}

std::string getAppVerType() {
    return bridgePlatform().getAppVerType();
}

int getCommentCount() {
    return engine::SettingsStore::getInstance().getIntegerForKey(kCommentCountKey, 0);
}

int getSystemLanguage() {
    return bridgePlatform().getCurrentLanguage();
}

std::string& SelectLanguageBySystem(std::string& zh, std::string& en) {
    return getSystemLanguage() == 1 ? zh : en;
}

const char* SelectLanguageBySystem(const char* zh, const char* en) {
    return getSystemLanguage() == 1 ? zh : en;
}

engine::Size getGameWinSize() {
    return engine::Director::getInstance()->getWinSize();
}

engine::Size getScreenSize() {
    const engine::View* view = engine::Director::getInstance()->getView();
    return view != nullptr ? view->getFrameSize() : engine::Size();
}

void nodeClearUp(engine::Node* node) {
    if (node != nullptr) {
        node->removeFromParent();
    }
}

} // namespace zelmora::common
