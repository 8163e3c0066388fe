// The JNI side of the bridge against a real Java VM and stand-ins of the Java layer: exact class paths,
// names and signatures (a wrong one does not resolve), texts both ways, missing classes and methods,
// exceptions, local references, native threads.
#include "BridgeFixture.h"
#include "JvmEnvironment.h"
#include "common/Bridge.h"
#include "engine/FileUtils.hpp"
#include "engine/MenuItemSprite.hpp"
#include "engine/Node.hpp"
#include "platform/android/AndroidBridge.h"
#include "platform/android/AndroidPlatform.h"
#include "platform/android/JniHelper.h"

#include <fstream>
#include <functional>
#include <thread>

namespace android = zelmora::common::android;
using zelmora::platform::AndroidPlatform;

class JniBridgeTest : public BridgeFixture {
protected:
    // The VM and the bridge's settings outlive a single test, and some tests clear the class
    // loader or change the activity class. Both are therefore set again here, after env() has
    // started the VM that the later lines need.
    void SetUp() override {
        BridgeFixture::SetUp();
        m_env = jvmtest::env();
        jvmtest::resetCalls();
        android::setMainActivityClass(android::kDefaultMainActivityClass);
        android::setAppClassLoader(m_env, jvmtest::standIn("com.zelmora.common.UserApp"));
    }

    void TearDown() override {
        // JNI allows very few calls while an exception is pending, so one left behind would
        // disturb the next test. The check covers every test of this fixture, including those
        // where lookups fail or Java throws.
        EXPECT_FALSE(m_env->ExceptionCheck()) << "an exception was left pending";
        BridgeFixture::TearDown();
    }

    // A JNIEnv belongs to one thread. The worker threads in this fixture's tests must not use this
    // pointer, and the bridge has to get an environment of its own for them.
    JNIEnv* m_env = nullptr;
};

TEST_F(JniBridgeTest, EveryJavaMethodIsFoundByItsSignatureAndGetsItsArguments) {
    struct Case {
        std::function<void()> call;
        const char* java;
        const char* log;
    };
    // No answers are scripted in this test, so the text getters show their fallback: std::nullopt
    // for the package name, version and channel, but an empty string for the device id and version
    // type. The bridge passes null as the first argument of gotoUrl, which appears in the record.
    const std::vector<Case> cases = {
        {[] { android::onEvent("ItemUse"); }, "BaseActivityHelper.onEvent(String) ItemUse",
         "jni:onEvent(const char* event_id) true"},
        {[] { android::onEvent("ItemGet", "chuizi"); },
         "BaseActivityHelper.onEvent(String,String) ItemGet|chuizi",
         "jni:onEvent(const char* event_id,const char* label) true"},
        {[] { android::onEvent("GameStart", 7); }, "BaseActivityHelper.onEvent(String,int) GameStart|7",
         "jni:onEvent(const char* event_id, int n) true"},
        {[] { android::onEvent("ItemBuy", "bomb", -2); },
         "BaseActivityHelper.onEvent(String,String,int) ItemBuy|bomb|-2",
         "jni:onEvent(const char* event_id,const char* label, int n) true"},
        {[] { android::onEventDuration("GameFailed", 1500); },
         "BaseActivityHelper.onEventDuration(String,int) GameFailed|1500",
         "jni:onEventDuration(const char* event_id, int n) true"},
        {[] { android::onEventDuration("GameSuccess", "siwangjushi", 2147483647); },
         "BaseActivityHelper.onEventDuration(String,String,int) GameSuccess|siwangjushi|2147483647",
         "jni:onEventDuration(const char* event_id,const char* label, int n) true"},
        {[] { android::onPageStart("shop"); }, "BaseActivityHelper.onPageStart shop",
         "jni:onPageStart(const char* page_id) true"},
        {[] { android::onPageEnd("shop"); }, "BaseActivityHelper.onPageEnd shop",
         "jni:onPageEnd(const char* page_id) true"},
        {[] { android::onLevelStart("1"); }, "BaseActivityHelper.onLevelStart 1",
         "jni:onLevelStart(const char* level_id) true"},
        {[] { android::onLevelFail("2"); }, "BaseActivityHelper.onLevelFail 2",
         "jni:onLevelFail(const char* level_id) true"},
        {[] { android::onLevelFinish("3"); }, "BaseActivityHelper.onLevelFinish 3",
         "jni:onLevelFinish(const char* level_id) true"},
        {[] { android::onBuyItem("bomb", 3, 1.25); }, "BaseActivityHelper.onBuyItem bomb|3|1.25",
         "jni:onBuyItem(const char* item_id, int number, double price) true"},
        {[] { android::openUrl("https://example.org/app"); },
         "BaseActivityHelper.gotoUrl null|https://example.org/app", "jni:gotoUrl(const char* url) true"},
        {[] { android::showHint("hint"); }, "AppActivity.showHintStatic hint", "jni:showHintStatic true"},
        {[] { android::showDialog("title", "text"); }, "AppActivity.showDialogStatic title|text",
         "jni:showDialogStatic true"},
        {[] { android::showFeedback(); }, "AppActivity.showFeedback", "jni:showFeedback() true"},
        {[] { android::showComment(); }, "AppActivity.showCommentForResult",
         "jni:showCommentForResult() true"},
        {[] { android::showExitGame(); }, "AppActivity.showExitGameStatic", "jni:showExitGameStatic() true"},
        {[] { android::logClickCallback(nullptr); }, "AdsManager.openPubLogoUrl", "jni:openPubLogoUrl true"},
        {[] { EXPECT_EQ(android::getAppPkgName(), std::nullopt); }, "UserApp.getAppPkgName null",
         "jni:getAppPkgName() true"},
        {[] { EXPECT_EQ(android::getAppVersion(), std::nullopt); }, "UserApp.getVersionName null",
         "jni:getAppVersion() true"},
        {[] { EXPECT_EQ(android::getAppChannel(), std::nullopt); }, "UserApp.getAppChannelStatic",
         "jni:getAppChannelStatic() true"},
        {[] { EXPECT_EQ(android::getDevId(), ""); }, "UserApp.getDeviceId false", "jni:getDeviceId() true"},
        {[] { EXPECT_EQ(android::getAppVerType(), ""); }, "UserApp.getAppVerType",
         "jni:getAppVerType() true"},
        // Null texts travel as empty ones.
        {[] { android::onEvent(nullptr, static_cast<const char*>(nullptr)); },
         "BaseActivityHelper.onEvent(String,String) |",
         "jni:onEvent(const char* event_id,const char* label) true"},
        {[] { android::showHint(nullptr); }, "AppActivity.showHintStatic ", "jni:showHintStatic true"},
    };
    // takeCalls empties the record, so each row is compared with its own call alone and an extra
    // Java call would show up as a mismatch.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.java);
        c.call();
        EXPECT_EQ(jvmtest::takeCalls(), c.java);
        EXPECT_TRUE(logged(c.log));
    }
    // initApp reports success through its return value, so it is checked outside the table.
    EXPECT_TRUE(android::initApp());
    EXPECT_EQ(jvmtest::takeCalls(), "AppActivity.initGame");
}

TEST_F(JniBridgeTest, TextsComeBackFromJavaAndKeepTheirCharacters) {
    // Answers are keyed by the Java method's name. For getOnlineConfigParams the requested key
    // follows a colon, so one key can have an answer while another has none.
    jvmtest::script("getOnlineConfigParams:ShareUrl", "https://example.org/分享");
    jvmtest::script("getAppPkgName", "com.zelmora.glimmerdeep");
    jvmtest::script("getVersionName", "1.2");
    jvmtest::script("getAppChannelStatic", "应用宝");
    jvmtest::script("getDeviceId", "860000000000000");
    jvmtest::script("getAppVerType", "NO_COMMENT_REWARD 😀");

    EXPECT_EQ(android::getOnlineConfigParams("ShareUrl"), "https://example.org/分享");
    EXPECT_TRUE(logged("ShareUrl=https://example.org/分享 BaseHelperAndroid 343 \n"));
    // No answer was scripted for this key. The caller gets std::nullopt, while the log shows an
    // empty value after the equals sign.
    EXPECT_EQ(android::getOnlineConfigParams("sharekey_en"), std::nullopt);
    EXPECT_TRUE(logged("sharekey_en= BaseHelperAndroid 343 \n"));

    // From here the same answers are read through the common bridge, which forwards to the
    // installed platform. The 1 given to the platform is what getSystemLanguage returns below.
    AndroidPlatform platform(1);
    zelmora::common::setBridgePlatform(&platform);
    EXPECT_STREQ(zelmora::common::getAppPkgName(), "com.zelmora.glimmerdeep");
    EXPECT_STREQ(zelmora::common::getAppVersion(), "1.2");
    EXPECT_STREQ(zelmora::common::getAppChannel(), "应用宝");
    EXPECT_EQ(zelmora::common::getDevId(), "860000000000000");
    EXPECT_EQ(zelmora::common::getAppVerType(), "NO_COMMENT_REWARD 😀");
    EXPECT_EQ(zelmora::common::getSystemLanguage(), 1);
    // Drops the records left by the getters above, so that the comparison below sees only the two
    // calls that follow.
    jvmtest::takeCalls();

    // Chinese, a character beyond the first 65536 and a malformed byte on the way in.
    zelmora::common::onEvent("ItemBuy", "炸弹😀");
    // \xC3 opens a two-byte sequence, but the next byte, 0xE5, starts a new character instead of
    // continuing it. Only the stray byte becomes U+FFFD, written EF BF BD in UTF-8, and the
    // character after it survives.
    zelmora::common::showToast("坏\xC3字");
    EXPECT_EQ(jvmtest::takeCalls(), "BaseActivityHelper.onEvent(String,String) ItemBuy|炸弹😀\n"
                                    "AppActivity.showHintStatic 坏\xEF\xBF\xBD字");
    EXPECT_EQ(jvmtest::javaLength("炸弹😀"), 4); // two characters and one surrogate pair
}

// A failed JNI lookup leaves a Java exception pending. The bridge must clear it as well as log
// false, or the next call and the check in TearDown would fail.
TEST_F(JniBridgeTest, MissingClassesAndMethodsLogFalseAndDoNothing) {
    android::setAppClassLoader(m_env, nullptr); // the system class loader does not know the app's classes
    android::onEvent("GameStart", "siwangjushi");
    EXPECT_TRUE(logged("jni:onEvent(const char* event_id,const char* label) false"));
    EXPECT_EQ(android::getAppPkgName(), std::nullopt);
    EXPECT_TRUE(logged("jni:getAppPkgName() false"));
    // The fallback is the same as for a null answer from Java: an empty string here, std::nullopt
    // for the package name above. Callers cannot tell the two cases apart by the value.
    EXPECT_EQ(android::getDevId(), "");
    EXPECT_TRUE(logged("jni:getDeviceId() false"));
    android::logClickCallback(nullptr);
    EXPECT_TRUE(logged("jni:openPubLogoUrl false"));

    // Start-up without the Java layer: the start-error toast cannot show either, and the game ends.
    AndroidPlatform platform(0);
    zelmora::common::setBridgePlatform(&platform);
    // The failed start runs through several steps: initApp cannot reach Java, the error toast is
    // tried and logged, it fails in turn, and the director is told to end. The result is 0.
    EXPECT_EQ(zelmora::common::initApp(), 0);
    EXPECT_TRUE(logged("showHint=Game Start Error"));
    EXPECT_TRUE(logged("jni:showHintStatic false"));
    EXPECT_TRUE(directorEnds());
    // A start that failed is not counted.
    EXPECT_EQ(zelmora::common::getStartGameTimes(), 0);

    // A class that exists but lacks the method.
    android::setAppClassLoader(m_env, jvmtest::standIn("com.zelmora.common.UserApp"));
    // Naming UserApp as the activity lets the class lookup succeed, so the failure now comes from
    // the missing methods. The name takes slashes here, while standIn takes dots.
    android::setMainActivityClass("com/zelmora/common/UserApp");
    EXPECT_FALSE(android::initApp());
    android::showFeedback();
    EXPECT_TRUE(logged("jni:showFeedback() false"));
    EXPECT_EQ(jvmtest::takeCalls(), "");
}

TEST_F(JniBridgeTest, AJavaExceptionIsCaughtAndTheNextCallWorks) {
    // The failure is keyed by the name used in the call record, parameter types included for an
    // overloaded method. It applies to one call only.
    jvmtest::throwOnce("BaseActivityHelper.onEvent(String)");
    android::onEvent("ItemUse");
    EXPECT_FALSE(m_env->ExceptionCheck());
    android::onEvent("ItemGet");
    // Both calls are in the record: the first reached Java before it threw, and the second shows
    // that the exception did not block the next call.
    EXPECT_EQ(jvmtest::takeCalls(),
              "BaseActivityHelper.onEvent(String) ItemUse\nBaseActivityHelper.onEvent(String) ItemGet");

    jvmtest::script("getAppPkgName", "com.zelmora.glimmerdeep");
    jvmtest::throwOnce("UserApp.getAppPkgName");
    // The exception hides the scripted answer, so the caller gets std::nullopt. The identical call
    // on the next line receives the answer, because the failure has been used up.
    EXPECT_EQ(android::getAppPkgName(), std::nullopt);
    EXPECT_EQ(android::getAppPkgName(), "com.zelmora.glimmerdeep");

    jvmtest::throwOnce("AppActivity.initGame");
    EXPECT_FALSE(android::initApp());
    EXPECT_TRUE(android::initApp());
    // Catching the exception must not silence it: its message has to reach the log, where the
    // cause can be found.
    const std::vector<std::string> log = logLines();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.find("scripted failure in UserApp.getAppPkgName") != std::string::npos;
    }));
}

// Three shapes of call are covered: a void call with two texts, a call that returns a text, and
// openUrl, which also passes a null argument. Each is checked before the next one replaces the
// last text.
TEST_F(JniBridgeTest, NoLocalReferenceOutlivesItsCall) {
    // This thread never returns to Java, so a reference it forgot would keep the text alive for good.
    android::onEvent("GameStart", "a label that must be collectable");
    EXPECT_TRUE(jvmtest::lastTextCollected());
    android::getOnlineConfigParams("a key that must be collectable");
    EXPECT_TRUE(jvmtest::lastTextCollected());
    android::openUrl("https://example.org/collectable");
    EXPECT_TRUE(jvmtest::lastTextCollected());
}

TEST_F(JniBridgeTest, ANativeThreadIsAttachedForItsCallsAndDetachedAtItsEnd) {
    // The VM does not know this thread when it starts. The first bridge call has to attach it, and
    // there is no Java frame on its stack, so the app's classes can only come from the stored
    // class loader.
    std::thread worker([] {
        android::onEvent("GameStart", "dixintanxiang");
        android::onEvent("GameStart", "zhengfenduomiao"); // still attached: the same environment serves
    });
    // The detach happens when the thread ends, so the checks below are only meaningful after the
    // join.
    worker.join();
    // This is the name the bridge gives a thread when attaching it, and the live-thread count
    // below searches for the same name.
    EXPECT_EQ(jvmtest::lastJavaThread(), "zelmora-native");
    EXPECT_EQ(jvmtest::takeCalls(), "BaseActivityHelper.onEvent(String,String) GameStart|dixintanxiang\n"
                                    "BaseActivityHelper.onEvent(String,String) GameStart|zhengfenduomiao");
    // Zero means that the VM no longer holds a Java thread for the finished worker.
    EXPECT_EQ(jvmtest::liveThreadsNamed("zelmora-native"), 0);

    // Without the app's class loader a native thread sees only the system's classes.
    android::setAppClassLoader(m_env, nullptr);
    // A new thread is needed, because the worker above has ended and this lookup must start
    // without any earlier attachment. Only the log can show the failure, since onEvent returns
    // nothing.
    std::thread blind([] { android::onEvent("GameStart"); });
    blind.join();
    EXPECT_TRUE(logged("jni:onEvent(const char* event_id) false"));
}

TEST_F(JniBridgeTest, ThePublisherLogoNeedsItsPictureAndFitsItIntoTheBox) {
    // The folder holds no PubLogo.png yet, so the first attempt must return null and leave the
    // parent without a half-built child.
    engine::FileUtils::getInstance().setResourceRoot(dir());
    engine::RefPtr<engine::Node> parent(engine::Node::create());
    EXPECT_EQ(android::createPubLogo(parent.get(), engine::Point(10, 10), engine::Size(100, 50), 3,
                                     engine::Point(0.5f, 0.5f)),
              nullptr);
    EXPECT_TRUE(parent->getChildren().empty());

    // A 4 by 1 picture in a 100 by 50 box: the width decides, the proportions stay.
    static const unsigned char kPicture[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
        0x52, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf9,
        0x3c, 0x0f, 0xcd, 0x00, 0x00, 0x00, 0x0f, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
        0xcf, 0xc0, 0xf0, 0x1f, 0x19, 0x03, 0x00, 0x43, 0xcd, 0x07, 0xf9, 0x5f, 0x10, 0xfc, 0x5c,
        0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    // The temporary stream closes at the end of this statement, so the picture is complete before
    // it is loaded. Binary mode keeps the bytes unchanged.
    std::ofstream(dir() + "/PubLogo.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(kPicture), sizeof(kPicture));
    // The same call now succeeds, so the earlier miss must not have been remembered.
    engine::Node* menu = android::createPubLogo(parent.get(), engine::Point(10, 20), engine::Size(100, 50), 3,
                                                engine::Point(0.5f, 0.5f));
    ASSERT_NE(menu, nullptr);
    // The new node is already attached to the parent, which keeps it alive. The raw pointer is
    // valid only as long as that holds.
    EXPECT_EQ(menu->getParent(), parent.get());
    EXPECT_EQ(menu->getPosition().x, 10.f);
    EXPECT_EQ(menu->getPosition().y, 20.f);
    EXPECT_EQ(menu->getLocalZOrder(), 3);
    ASSERT_EQ(menu->getChildrenCount(), 1u);
    auto* item = dynamic_cast<engine::MenuItemSprite*>(menu->getChildren().front());
    ASSERT_NE(item, nullptr);
    // The box allows 100 / 4 = 25 across and 50 / 1 = 50 down. The smaller factor wins and gives
    // 100 by 25, whereas 50 would make the picture 200 wide.
    EXPECT_FLOAT_EQ(item->getScale(), 25.f);

    item->activate(); // the click goes to the Java layer
    // The record has not been read since SetUp, so this single entry also shows that building the
    // logo made no recorded Java call.
    EXPECT_EQ(jvmtest::takeCalls(), "AdsManager.openPubLogoUrl");
    engine::FileUtils::getInstance().reset();
}
