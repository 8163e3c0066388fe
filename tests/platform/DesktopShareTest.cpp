// What the desktop does for the phone's share kit, toasts and rating screen: the share text goes to the
// clipboard, toasts are drawn over the running scene for two seconds, and the store page opened in the
// browser counts as a rating visit.
#include "BridgeFixture.h"
#include "common/Bridge.h"
#include "common/BridgeNativeCalls.h"
#include "common/Share.h"
#include "common/ZelmoraAd.h"
#include "engine/Label.hpp"
#include "engine/Scene.hpp"
#include "engine/SettingsStore.hpp"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/desktop/DesktopToast.h"

#include <fstream>

using namespace zelmora;
using zelmora::platform::DesktopPlatform;
using zelmora::platform::DesktopPlatformSettings;

namespace {

// Each test builds a DesktopPlatform from settings whose clipboard is a recorder, so no real
// clipboard is touched. Bridge calls then leave their traces in the recorder, in the log, in the
// share callback and as toast nodes in the running scene, and the tests read them there. Toasts
// age only while director frames run, so time is advanced by hand. The last test applies the same
// approach to ad requests, which end as log lines and a shared counter.
class DesktopShareTest : public BridgeFixture {
protected:
    void SetUp() override {
        BridgeFixture::SetUp();
        // Toasts are attached to the running scene, so one must be running before a test shows
        // any.
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        engine::Director::getInstance()->mainLoop(1.f / 60.f);
    }
    void TearDown() override {
        // The hooks are global, and one test's hook refers to a local variable of that test, so
        // they must not survive it.
        common::setNativeCallHooks({});
        BridgeFixture::TearDown();
    }

    // The language is fixed so that the expected toast texts do not depend on the machine's
    // locale. The recorder notes a text before it answers, so a refused copy appears in
    // m_clipboard too. It captures the fixture, which must therefore outlive any platform built
    // from these settings.
    DesktopPlatformSettings settings(bool clipboardWorks) {
        DesktopPlatformSettings chosen;
        chosen.language = 0;
        chosen.analyticsFileName.clear();
        chosen.clipboard = [this, clipboardWorks](const std::string& text) {
            m_clipboard.push_back(text);
            return clipboardWorks;
        };
        return chosen;
    }

    // The texts of the toasts on screen, lowest first.
    static std::vector<std::string> toasts() {
        std::vector<std::string> texts;
        for (const engine::Node* child : engine::Director::getInstance()->getRunningScene()->getChildren()) {
            if (child->getName() == platform::kToastName) {
                // This relies on a toast's first child being its label; with another node type the
                // cast would give null and the call on it would crash.
                texts.push_back(dynamic_cast<const engine::Label*>(child->getChildren().at(0))->getString());
            }
        }
        return texts;
    }
    // The frame count is cut down to a whole number, so 1.1 seconds runs 66 frames.
    static void seconds(float s) {
        for (int frame = 0; frame < static_cast<int>(s * 60.f); ++frame) {
            engine::Director::getInstance()->mainLoop(1.f / 60.f);
        }
    }

    std::vector<std::string> m_clipboard;
};

struct ShareAnswer {
    int calls = 0;
    int state = 0;
    // Starts at -1 so that a platform number passed to the callback can be told from no answer.
    int platform = -1;
};

// The callback keeps a reference, so the answer must live until the share has reported.
common::ShareCallback recordInto(ShareAnswer& answer) {
    return [&answer](int state, int platform, const common::ShareContent&, const common::ShareContent&) {
        ++answer.calls;
        answer.state = state;
        answer.platform = platform;
    };
}

TEST_F(DesktopShareTest, AShareCopiesItsTextAndLinkSaysSoAndReportsSuccess) {
    std::ofstream(dir() + "/online_config.json") << R"({"ShareUrl": "https://glimmerdeep.example/get"})";
    DesktopPlatform desktop(settings(true));
    common::setBridgePlatform(&desktop);
    ShareAnswer menu;
    common::shareApp("Glimmerdeep", "Come and play", recordInto(menu), engine::Point(768.f, 750.f));
    EXPECT_EQ(menu.calls, 1);
    EXPECT_EQ(menu.state, common::kShareSucceeded);
    ShareAnswer direct;
    common::shareAppByPlat("Glimmerdeep", "Beat my score", 6, recordInto(direct));
    // The number given to shareAppByPlat comes back unchanged in the callback.
    EXPECT_EQ(direct.platform, 6);
    EXPECT_EQ(direct.state, common::kShareSucceeded);
    // Each copied text is the message, a line break and the ShareUrl value from the configuration
    // file written above.
    EXPECT_EQ(m_clipboard, (std::vector<std::string>{"Come and play\nhttps://glimmerdeep.example/get",
                                                     "Beat my score\nhttps://glimmerdeep.example/get"}));
    // The lookup compares whole log lines, so the trailing space and line break are part of the
    // expected text.
    EXPECT_TRUE(logged("sharelink=https://glimmerdeep.example/get BaseHelper 442 \n"));
    EXPECT_TRUE(logged("sharelink=https://glimmerdeep.example/get BaseHelper 579 \n"));
    // Two equal entries, one toast for each share.
    EXPECT_EQ(toasts(), (std::vector<std::string>(2, "Share text copied to the clipboard")));
}

TEST_F(DesktopShareTest, AClipboardThatRefusesMakesAFailedShare) {
    DesktopPlatform desktop(settings(false));
    common::setBridgePlatform(&desktop);
    ShareAnswer answer;
    common::shareImage("t", "a picture", "/tmp/p.png", recordInto(answer), engine::Point());
    EXPECT_EQ(answer.state, common::kShareFailed);
    EXPECT_EQ(m_clipboard, (std::vector<std::string>{"a picture"})); // no link in a picture share
    EXPECT_EQ(toasts(), (std::vector<std::string>{"The share text could not be copied"}));
}

TEST_F(DesktopShareTest, ToastsStackAndLeaveAfterTwoSeconds) {
    DesktopPlatform desktop(settings(true));
    common::setBridgePlatform(&desktop);
    common::showToast("first");
    seconds(1.f);
    common::showToast("second");
    EXPECT_EQ(toasts(), (std::vector<std::string>{"first", "second"}));
    const engine::Node* scene = engine::Director::getInstance()->getRunningScene();
    EXPECT_GT(scene->getChildByName(platform::kToastName)->getPositionY(), 0.f);
    // At 2.1 seconds the first toast has used up its two seconds, while the second, shown at 1
    // second, is only 1.1 seconds old. It is gone at 3.1 seconds.
    seconds(1.1f);
    EXPECT_EQ(toasts(), (std::vector<std::string>{"second"}));
    seconds(1.f);
    EXPECT_TRUE(toasts().empty());
    EXPECT_TRUE(logged("showHint=first"));
}

TEST_F(DesktopShareTest, TheStorePageOpenedIsARatingVisitAndARefusedOneIsNot) {
    int visits = 0;
    common::NativeCallHooks hooks;
    // The hook stands in for the game's reaction to a rating visit and counts how often it is told
    // of one.
    hooks.afterComment = [&visits] { ++visits; };
    common::setNativeCallHooks(hooks);
    DesktopPlatformSettings chosen = settings(true);
    chosen.urlOpener = "true"; // a program that takes the address and ends at once
    DesktopPlatform desktop(chosen);
    common::setBridgePlatform(&desktop);
    common::showComment();
    EXPECT_EQ(visits, 1);
    // An address with the file scheme is refused, so the count stays at 1 although the opener
    // itself works.
    engine::SettingsStore::getInstance().setStringForKey(platform::kAppStoreUrlKey, "file:///etc/passwd");
    common::showComment();
    EXPECT_EQ(visits, 1);
    engine::SettingsStore::getInstance().setStringForKey(platform::kAppStoreUrlKey,
                                                         "https://store.example/app");
    // Now the address is acceptable but the program to open it does not exist, which must not
    // count as a visit either. The opener is part of the construction settings, so a second
    // platform is needed.
    DesktopPlatformSettings missing = settings(true);
    missing.urlOpener = "/nonexistent/opener";
    DesktopPlatform withoutOpener(missing);
    common::setBridgePlatform(&withoutOpener);
    common::showComment();
    EXPECT_EQ(visits, 1);
}

TEST_F(DesktopShareTest, NoAdsAreShownEveryRequestIsLoggedAndEveryThirdInterstitialAskedShows) {
    DesktopPlatform desktop(settings(true));
    common::setBridgePlatform(&desktop);
    // The counter is static and keeps its value between tests, so it is set to a known start.
    ZelmoraAd::m_InterstitialReqTimes = 0;
    // With an interval of 3, the three requests lead to a single interstitial line in the log and
    // leave the counter back at 0.
    for (int request = 0; request < 3; ++request) {
        ZelmoraAd::showInterstitial(3);
    }
    ZelmoraAd::showBanner(1);
    ZelmoraAd::hideBanner();
    EXPECT_FALSE(ZelmoraAd::isSupportAdsWall());
    const std::vector<std::string> log = logLines();
    EXPECT_EQ(std::count(log.begin(), log.end(), "ads: showInterstitial(): no ads on the desktop"), 1);
    EXPECT_TRUE(logged("ads: showBanner(1): no ads on the desktop"));
    EXPECT_TRUE(logged("ads: hideBanner(): no ads on the desktop"));
    EXPECT_TRUE(logged("ads: isSupportAdsWall(): no ads wall on the desktop"));
    EXPECT_EQ(ZelmoraAd::m_InterstitialReqTimes, 0);
    // A count run past its bound starts again instead of overflowing.
    ZelmoraAd::m_InterstitialReqTimes = 10000;
    ZelmoraAd::showInterstitial(2);
    // The request counts as the first of a new run, giving 1 and not 10001.
    EXPECT_EQ(ZelmoraAd::m_InterstitialReqTimes, 1);
}

} // namespace
