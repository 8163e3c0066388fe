// The Android platform for the portable bridge: every call goes to the Java layer (AndroidBridge.h).
#pragma once

#include "common/BridgePlatform.h"

namespace zelmora::platform {

class AndroidPlatform : public common::BridgePlatform {
public:
    // `languageCode`: the device's current-language code as the app's start-up glue reads it from the
    // activity (1 Chinese, 0 English, other codes other languages).
    explicit AndroidPlatform(int languageCode) : m_language(languageCode) {}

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
    std::string getDevId() override;
    std::optional<std::string> createGUID() override;
    std::string getAppVerType() override;
    int getCurrentLanguage() override { return m_language; }
    void showHint(const std::string& text) override;
    void showDialog(const std::string& title, const std::string& text) override;
    void showFeedback() override;
    void showComment() override;
    void showExitGame() override;
    void openUrl(const std::string& url) override;

private:
    int m_language;
};

} // namespace zelmora::platform
