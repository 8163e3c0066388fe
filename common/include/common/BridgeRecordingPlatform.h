// A platform side that runs the game without one: it remembers what was asked of it and answers with
// values a test sets. Tests of screens that report events or open platform screens install it.
#pragma once

#include "common/BridgePlatform.h"

#include <map>
#include <string>
#include <vector>

namespace zelmora::common {

class BridgeRecordingPlatform : public BridgePlatform {
public:
    // One line per call, e.g. "onEvent GameStart|siwangjushi", "onEventDuration
    // GameSuccess|dixintanxiang|1500", "showHint 好评奖励 500 金币", "showExitGame".
    std::vector<std::string> calls;

    // Scripted answers.
    bool initSucceeds = true;
    std::map<std::string, std::string> onlineConfig;
    std::optional<std::string> pkgName = std::string("com.zelmora.glimmerdeep");
    std::optional<std::string> version = std::string("1.0");
    std::optional<std::string> channel = std::string("desktop");
    std::string devId = "recording-device";
    std::string verType;
    int language = 1;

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
    std::optional<std::string> getAppPkgName() override { return pkgName; }
    std::optional<std::string> getAppVersion() override { return version; }
    std::optional<std::string> getAppChannel() override { return channel; }
    std::string getDevId() override { return devId; }
    std::string getAppVerType() override { return verType; }
    int getCurrentLanguage() override { return language; }
    void showHint(const std::string& text) override;
    void showDialog(const std::string& title, const std::string& text) override;
    void showFeedback() override;
    void showComment() override;
    void showExitGame() override;
    void openUrl(const std::string& url) override;

private:
    void record(const std::string& name, const std::vector<std::string>& arguments = {});
};

} // namespace zelmora::common
