// The portable bridge's calls reach the installed platform with their arguments; texts handed back
// outlive the call.
#include "BridgeFixture.h"
#include "common/Bridge.h"
#include "common/BridgeRecordingPlatform.h"
#include "engine/Node.hpp"

#include <climits>
#include <functional>

using namespace zelmora::common;

// These tests call the bridge's free functions with a recording platform behind them. The fixture
// installs that platform before each test, reads what arrived from its call list, and changes its
// public fields to alter its answers. The checks cover argument conversion, the lifetime of
// returned texts, the choice of language, and the helpers that read the settings store or the
// director instead of the platform.
class BridgeForwardingTest : public BridgeFixture {
protected:
    // The base set-up ends by removing the platform, so the recorder has to be installed after it.
    void SetUp() override {
        BridgeFixture::SetUp();
        setBridgePlatform(&m_platform);
    }
    // The base TearDown uninstalls the recorder before the fixture object is destroyed, so the
    // bridge is not left pointing at a dead member.
    BridgeRecordingPlatform m_platform;
};

TEST_F(BridgeForwardingTest, EveryCallArrivesWithItsArgumentsAndNullTextsArriveEmpty) {
    struct Case {
        std::function<void()> call;
        const char* recorded;
    };
    // A recorded call is the platform method's name, a space, and the arguments joined by "|". A
    // null text leaves its field empty, so two null texts give "onEvent |". The recorded name can
    // differ from the bridge's: showToast arrives as showHint.
    const std::vector<Case> cases = {
        {[] { onEvent("ItemUse"); }, "onEvent ItemUse"},
        {[] { onEvent("ItemGet", "chuizi"); }, "onEvent ItemGet|chuizi"},
        {[] { onEvent("GameStart", 7); }, "onEvent GameStart|7"},
        {[] { onEvent("ItemBuy", "炸弹", 2); }, "onEvent ItemBuy|炸弹|2"},
        {[] { onEventDuration("GameFailed", 1500L); }, "onEventDuration GameFailed|1500"},
        {[] { onEventDuration("GameSuccess", "dixintanxiang", 61000L); },
         "onEventDuration GameSuccess|dixintanxiang|61000"},
        // A duration beyond 32 bits is clamped, not wrapped into a negative time.
        {[] { onEventDuration("GameSuccess", "x", 5000000000L); },
         "onEventDuration GameSuccess|x|2147483647"},
        {[] { onEventDuration("GameSuccess", static_cast<long>(INT_MIN) - 10); },
         "onEventDuration GameSuccess|-2147483648"},
        {[] { onPageStart("shop"); }, "onPageStart shop"},
        {[] { onPageEnd("shop"); }, "onPageEnd shop"},
        {[] { onLevelStart("1"); }, "onLevelStart 1"},
        {[] { onLevelFail("1"); }, "onLevelFail 1"},
        {[] { onLevelFinish("1"); }, "onLevelFinish 1"},
        {[] { onBuyItem("bomb", 3, 1.5); }, "onBuyItem bomb|3|1.500000"},
        {[] { onEvent(nullptr, static_cast<const char*>(nullptr)); }, "onEvent |"},
        {[] { onPageStart(nullptr); }, "onPageStart "},
        {[] { showToast(nullptr); }, "showHint "},
        {[] { showToast("好评奖励 500 金币"); }, "showHint 好评奖励 500 金币"},
        {[] { showDialog("标题", nullptr); }, "showDialog 标题|"},
        {[] { showFeedback(); }, "showFeedback"},
        {[] { showComment(); }, "showComment"},
        {[] { showExitGame(); }, "showExitGame"},
        {[] { openUrl("https://example.org/app"); }, "openUrl https://example.org/app"},
        {[] { openUrl(nullptr); }, "openUrl "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recorded);
        // With the list emptied first, comparing the whole vector also proves that the call
        // arrived exactly once.
        m_platform.calls.clear();
        c.call();
        EXPECT_EQ(m_platform.calls, std::vector<std::string>{c.recorded});
    }
    // The toast text goes to the log as well, and the null text from the table leaves nothing
    // after the equals sign. Log lines pile up over the loop, so both can be checked here.
    EXPECT_TRUE(logged("showHint="));
    EXPECT_TRUE(logged("showHint=好评奖励 500 金币"));
}

TEST_F(BridgeForwardingTest, HandedOutTextsStayValidAfterThePlatformChangesItsAnswer) {
    m_platform.onlineConfig["ShareUrl"] = "https://example.org/share";
    const char* first = getOnlineConfigParams("ShareUrl");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, "https://example.org/share");
    // Comparing two char pointers with EXPECT_EQ compares addresses, not characters.
    EXPECT_EQ(getOnlineConfigParams("ShareUrl"), first); // the same value is kept once
    EXPECT_EQ(getOnlineConfigParams("sharekey_zh"), nullptr);
    EXPECT_EQ(getOnlineConfigParams(nullptr), nullptr);

    const char* package = getAppPkgName();
    // Both answers change while the old pointers are still held. The bridge must neither overwrite
    // nor free a text it has handed out, or the last two checks of this group would read the new
    // value or freed memory.
    m_platform.onlineConfig["ShareUrl"] = "https://example.org/other";
    m_platform.pkgName = "com.zelmora.renamed";
    EXPECT_STREQ(getOnlineConfigParams("ShareUrl"), "https://example.org/other");
    EXPECT_STREQ(getAppPkgName(), "com.zelmora.renamed");
    EXPECT_STREQ(first, "https://example.org/share");
    EXPECT_STREQ(package, "com.zelmora.glimmerdeep");

    // A version the platform does not have comes back as null, not as an empty text.
    m_platform.version.reset();
    EXPECT_EQ(getAppVersion(), nullptr);
    EXPECT_STREQ(getAppChannel(), "desktop");
}

TEST_F(BridgeForwardingTest, TheInstalledPlatformGivesTheDeviceIdUntilItIsRemoved) {
    EXPECT_EQ(getDevId(), "recording-device");
    setBridgePlatform(nullptr);
    const std::string desktop = getDevId();
    EXPECT_EQ(desktop.size(), 32u);
    // Without a platform the bridge supplies a 32-character id and keeps it in the settings under
    // "DevId".
    EXPECT_EQ(engine::SettingsStore::getInstance().getStringForKey("DevId"), desktop);
}

TEST_F(BridgeForwardingTest, TheLanguageChoosesBetweenTheTwoTexts) {
    std::string zh = "中文";
    std::string en = "English";
    // Only 1 selects the Chinese text; 0 and 2 both give the English one.
    for (const int language : {1, 0, 2}) {
        SCOPED_TRACE(language);
        m_platform.language = language;
        EXPECT_EQ(getSystemLanguage(), language);
        // The string overload returns a reference to one of its arguments, which is why the
        // addresses are compared.
        EXPECT_EQ(&SelectLanguageBySystem(zh, en), language == 1 ? &zh : &en);
        EXPECT_STREQ(SelectLanguageBySystem("是", "yes"), language == 1 ? "是" : "yes");
    }
}

TEST_F(BridgeForwardingTest, CommentCountAndCanvasHelpers) {
    EXPECT_EQ(getCommentCount(), 0);
    engine::SettingsStore::getInstance().setIntegerForKey("user_commentCount", 2);
    EXPECT_EQ(getCommentCount(), 2);

    EXPECT_EQ(getGameWinSize().width, 720.f);
    EXPECT_EQ(getGameWinSize().height, 1280.f);
    EXPECT_EQ(getScreenSize().width, 0.f); // no view yet
    engine::Director::getInstance()->setView(engine::View::create("test", engine::Size(360, 640)));
    EXPECT_EQ(getScreenSize().width, 360.f);
    EXPECT_EQ(getScreenSize().height, 640.f);

    engine::RefPtr<engine::Node> parent(engine::Node::create());
    engine::Node* child = engine::Node::create();
    parent->addChild(child);
    nodeClearUp(nullptr);
    // The child is detached through its own pointer and not used afterwards, as the parent may
    // have held the last reference to it.
    nodeClearUp(child);
    EXPECT_TRUE(parent->getChildren().empty());
}
