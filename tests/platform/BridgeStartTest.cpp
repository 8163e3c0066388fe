// Start-up through the portable bridge: the start counter, the first-start question and the start error.
#include "BridgeFixture.h"
#include "common/Bridge.h"
#include "common/BridgeRecordingPlatform.h"

using namespace zelmora::common;

// The tests run initApp against a platform that succeeds, one that fails and none at all, then
// look at its result, the stored start counter and the director. A failed start leaves the counter
// alone, shows an error and asks the director to end, which only becomes visible once frames have
// run.
class BridgeStartTest : public BridgeFixture {};

TEST_F(BridgeStartTest, EachSuccessfulStartIsCountedAndOnlyTheFirstIsTheFirst) {
    BridgeRecordingPlatform platform;
    setBridgePlatform(&platform);
    EXPECT_EQ(getStartGameTimes(), 0);

    EXPECT_EQ(initApp(), 1);
    EXPECT_EQ(getStartGameTimes(), 1);
    EXPECT_TRUE(isFirstStartGame());

    // The count is on disk at once: a restart (even after a crash) sees it.
    engine::SettingsStore::getInstance().reload();
    // The answer follows the stored count: it is true at 1 and false once the second start makes
    // it 2.
    EXPECT_TRUE(isFirstStartGame());
    EXPECT_EQ(initApp(), 1);
    EXPECT_EQ(getStartGameTimes(), 2);
    EXPECT_FALSE(isFirstStartGame());
    EXPECT_FALSE(directorEnds());
}

TEST_F(BridgeStartTest, AFailedStartShowsTheErrorInTheSystemLanguageAndEndsTheGame) {
    struct Case {
        int language;
        const char* toast;
    };
    // Language 3 stands for any value other than 1, which falls back to English.
    for (const Case& c :
         {Case{1, "游戏初始化错误"}, Case{0, "Game Start Error"}, Case{3, "Game Start Error"}}) {
        SCOPED_TRACE(c.language);
        // The case before has ended the director, so without a reset directorEnds would return
        // true at once.
        engine::Director::getInstance()->reset();
        BridgeRecordingPlatform platform;
        platform.initSucceeds = false;
        platform.language = c.language;
        setBridgePlatform(&platform);

        EXPECT_EQ(initApp(), 0);
        EXPECT_EQ(platform.calls, (std::vector<std::string>{"initApp", std::string("showHint ") + c.toast}));
        EXPECT_TRUE(logged(std::string("showHint=") + c.toast));
        EXPECT_EQ(getStartGameTimes(), 0);
        EXPECT_TRUE(directorEnds());
    }
}

TEST_F(BridgeStartTest, WithoutAPlatformNothingIsAvailableAndTheStartFails) {
    // Functions returning a char pointer give null here, while getAppVerType returns a string and
    // so gives an empty one.
    EXPECT_EQ(getAppPkgName(), nullptr);
    EXPECT_EQ(getAppVersion(), nullptr);
    EXPECT_EQ(getAppChannel(), nullptr);
    EXPECT_EQ(getOnlineConfigParams("ShareUrl"), nullptr);
    EXPECT_EQ(getAppVerType(), "");
    EXPECT_EQ(getSystemLanguage(), 0);
    onEvent("GameStart", "siwangjushi"); // goes nowhere, harmlessly
    showComment();

    EXPECT_EQ(initApp(), 0);
    EXPECT_TRUE(logged("showHint=Game Start Error"));
    EXPECT_TRUE(directorEnds());
}
