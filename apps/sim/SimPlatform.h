#pragma once

#include "SimEvents.h"
#include "common/BridgePlatform.h"

#include <string>

// The platform side of a headless run: the game starts, speaks the language the scenario chose, and every
// platform screen it asks for (toasts, the exit prompt, feedback...) becomes one line of the runner's
// output. Analytics do not come here: the play scene's services report them.
class SimPlatform : public zelmora::common::BridgePlatform {
public:
    explicit SimPlatform(SimEvents& events) : m_events(events) {}

    void setLanguage(int code) { m_language = code; }

    bool initApp() override { return true; }
    std::optional<std::string> getAppPkgName() override { return std::string("com.zelmora.glimmerdeep"); }
    std::optional<std::string> getAppVersion() override { return std::string("1.0"); }
    std::optional<std::string> getAppChannel() override { return std::string("desktop"); }
    std::string getDevId() override { return "sim-device"; }
    int getCurrentLanguage() override { return m_language; }

    void showHint(const std::string& text) override { m_events.add("platform showHint " + text); }
    void showDialog(const std::string& title, const std::string& text) override {
        m_events.add("platform showDialog " + title + " " + text);
    }
    void showFeedback() override { m_events.add("platform showFeedback"); }
    void showComment() override { m_events.add("platform showComment"); }
    void showExitGame() override { m_events.add("platform showExitGame"); }
    void openUrl(const std::string& url) override { m_events.add("platform openUrl " + url); }
    // Every share happens: its text is reported and the kit answers success.
    void showShareMenu(const zelmora::common::ShareContent& content, float /*anchorX*/, float /*anchorY*/,
                       int /*arrowDirection*/, const zelmora::common::ShareCallback& callback) override {
        shareToPlatform(0, content, callback);
    }
    void shareToPlatform(int platform, const zelmora::common::ShareContent& content,
                         const zelmora::common::ShareCallback& callback) override {
        const auto text = content.find("content");
        m_events.add("platform share " + (text != content.end() ? text->second : std::string()));
        if (callback) {
            callback(zelmora::common::kShareSucceeded, platform, {}, {});
        }
    }

private:
    SimEvents& m_events;
    int m_language = 1;
};
