// The desktop platform: analytics lines, online configuration, app information, language, exit prompt.
#include "platform/desktop/DesktopPlatform.h"

#include "BridgeFixture.h"
#include "common/Bridge.h"
#include "platform/desktop/DesktopLanguage.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

using namespace zelmora;
using zelmora::platform::DesktopPlatform;

// A real DesktopPlatform works here on files in the test's own directory, mostly through the
// bridge and sometimes called directly. Analytics events go out to the log and to analytics.jsonl,
// while online_config.json and the settings store supply the values it returns. The tests damage
// or replace those files to show that the platform carries on without them. Time for the exit
// prompt passes only as the test runs director frames.
class DesktopPlatformTest : public BridgeFixture {
protected:
    // Each line must be a complete JSON value by itself, since parse throws on a malformed one and
    // so fails the test. A missing file gives an empty list.
    std::vector<nlohmann::json> analyticsLines() {
        std::vector<nlohmann::json> lines;
        std::ifstream file(dir() + "/analytics.jsonl");
        for (std::string line; std::getline(file, line);) {
            lines.push_back(nlohmann::json::parse(line));
        }
        return lines;
    }

    // The temporary stream is destroyed at the end of the statement, so the content is flushed and
    // closed before a platform reads it.
    void writeFile(const std::string& name, const std::string& content) {
        std::ofstream(dir() + "/" + name) << content;
    }
};

TEST_F(DesktopPlatformTest, AnalyticsEventsBecomeLogLinesAndJsonLines) {
    DesktopPlatform desktop;
    common::setBridgePlatform(&desktop);
    common::onEvent("GameStart", "siwangjushi");
    common::onEventDuration("GameSuccess", "zhengfenduomiao", 61250L);
    common::onEvent("ItemBuy", "炸弹", 2);
    common::onBuyItem("bomb", 3, 1.5);
    // The byte 0xff cannot occur in UTF-8, so this label cannot be written to JSON unchanged.
    common::onEvent("ItemGet", "bad\xff byte");

    // The platform is still alive at this point, so the events must already be in the file and not
    // wait for its destructor.
    const std::vector<nlohmann::json> lines = analyticsLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["event"], "onEvent");
    EXPECT_EQ(lines[0]["id"], "GameStart");
    EXPECT_EQ(lines[0]["label"], "siwangjushi");
    EXPECT_TRUE(lines[0]["time"].is_number_integer());
    EXPECT_EQ(lines[1]["event"], "onEventDuration");
    EXPECT_EQ(lines[1]["ms"], 61250);
    EXPECT_EQ(lines[2]["label"], "炸弹");
    EXPECT_EQ(lines[2]["n"], 2);
    EXPECT_EQ(lines[3]["item"], "bomb");
    EXPECT_EQ(lines[3]["number"], 3);
    EXPECT_EQ(lines[3]["price"], 1.5);
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character, and the text around it is
    // kept.
    EXPECT_EQ(lines[4]["label"], "bad\xEF\xBF\xBD byte"); // replaced, not dropped
    const std::vector<std::string> log = logLines();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.rfind("analytics: {", 0) == 0; }),
              5);
}

TEST_F(DesktopPlatformTest, AnalyticsWithoutAWritableFileStillReachTheLog) {
    std::filesystem::create_directory(dir() + "/analytics.jsonl"); // a directory where the file should be
    DesktopPlatform desktop;
    desktop.onEvent("GameStart", "siwangjushi");
    desktop.onEvent("GameStart", "dixintanxiang");
    const std::vector<std::string> log = logLines();
    // Two events meet the same unusable file, but the failure is reported once, while both events
    // still appear in the log.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.rfind("analytics: cannot", 0) == 0; }),
              1);
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.rfind("analytics: {", 0) == 0; }),
              2);
}

TEST_F(DesktopPlatformTest, OnlineConfigurationComesFromTheFileAndOnlyItsTexts) {
    writeFile("online_config.json",
              R"({"ShareUrl": "https://example.org/s", "sharekey_zh": "来玩吧", "count": 3})");
    DesktopPlatform desktop;
    common::setBridgePlatform(&desktop);
    EXPECT_STREQ(common::getOnlineConfigParams("ShareUrl"), "https://example.org/s");
    EXPECT_STREQ(common::getOnlineConfigParams("sharekey_zh"), "来玩吧");
    // A number is treated like a missing key and is not converted to the text "3".
    EXPECT_EQ(common::getOnlineConfigParams("count"), nullptr);
    EXPECT_EQ(common::getOnlineConfigParams("sharekey_en"), nullptr);
}

TEST_F(DesktopPlatformTest, AMissingOrBrokenConfigurationFileMeansNoValues) {
    // The three cases are no file, JSON cut off in the middle, and valid JSON that is an array
    // instead of an object. The cast gives the null entry the same type as the literals, without
    // which the list's type could not be deduced.
    for (const char* content : {static_cast<const char*>(nullptr), "{\"ShareUrl\": ", "[\"ShareUrl\"]"}) {
        SCOPED_TRACE(content != nullptr ? content : "(no file)");
        std::filesystem::remove(dir() + "/online_config.json");
        if (content != nullptr) {
            writeFile("online_config.json", content);
        }
        // A new platform is made for each case after the file is in place, so nothing read in an
        // earlier round can answer.
        DesktopPlatform desktop;
        EXPECT_EQ(desktop.getOnlineConfigParams("ShareUrl"), std::nullopt);
    }
}

// A FIFO or a folder in place of either file is neither waited on (a FIFO would stop the game in open()) nor
// read: the events still reach the log and the configuration has no values.
TEST_F(DesktopPlatformTest, AFifoOrFolderInPlaceOfItsFilesNeitherHangsNorStopsTheGame) {
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
    } kinds[] = {
        {"FIFO", [](const std::string& path) { ::mkfifo(path.c_str(), 0644); }},
        {"folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        for (const char* name : {"analytics.jsonl", "online_config.json"}) {
            // remove_all clears whatever the round before left behind, be it a FIFO or a folder.
            std::filesystem::remove_all(dir() + "/" + name);
            kind.make(dir() + "/" + name);
        }
        DesktopPlatform desktop;
        desktop.onEvent("GameStart", "siwangjushi");
        EXPECT_EQ(desktop.getOnlineConfigParams("ShareUrl"), std::nullopt);
        // The platform must not swap the obstacle for a regular file of its own.
        EXPECT_FALSE(std::filesystem::is_regular_file(dir() + "/analytics.jsonl")) << "left as it was";
    }
}

TEST_F(DesktopPlatformTest, AppInformationHasDefaultsThatSettingsOverride) {
    DesktopPlatform desktop;
    common::setBridgePlatform(&desktop);
    EXPECT_STREQ(common::getAppPkgName(), "com.zelmora.glimmerdeep");
    EXPECT_STREQ(common::getAppVersion(), "1.0");
    EXPECT_STREQ(common::getAppChannel(), "desktop");
    EXPECT_EQ(common::getAppVerType(), "");

    engine::SettingsStore& settings = engine::SettingsStore::getInstance();
    // The settings change after the platform was built and the new values still show, so they are
    // looked up when asked for and not fixed at construction.
    settings.setStringForKey(platform::kAppVersionKey, "1.25");
    settings.setStringForKey(platform::kAppChannelKey, "itch");
    settings.setStringForKey(platform::kAppVerTypeKey, "NO_COMMENT_REWARD");
    EXPECT_STREQ(common::getAppVersion(), "1.25");
    EXPECT_STREQ(common::getAppChannel(), "itch");
    EXPECT_EQ(common::getAppVerType(), "NO_COMMENT_REWARD");

    EXPECT_EQ(common::initApp(), 1);
    EXPECT_EQ(common::getDevId().size(), 32u);
    // Asking twice must give the same id, not a new one per call.
    EXPECT_EQ(common::getDevId(), common::getDevId());
}

TEST(DesktopLanguageTest, ChineseLocalesAreOneEverythingElseZero) {
    struct Case {
        const char* locale;
        int language;
    };
    // Beside ordinary locales, the list holds inputs that a prefix test could trip over: null, an
    // empty text, and "z", which is shorter than "zh".
    for (const Case& c : {Case{"zh_CN.UTF-8", 1}, Case{"zh_TW", 1}, Case{"zh", 1}, Case{"en_US.UTF-8", 0},
                          Case{"C", 0}, Case{"", 0}, Case{nullptr, 0}, Case{"z", 0}}) {
        SCOPED_TRACE(c.locale != nullptr ? c.locale : "(null)");
        EXPECT_EQ(platform::languageFromLocale(c.locale), c.language);
    }
}

TEST_F(DesktopPlatformTest, TheExitPromptEndsTheGameOnlyOnASecondRequestSoonAfter) {
    // LANGUAGE belongs to the whole process, so it is put back at the end. The value is copied
    // into a string because setenv may invalidate the pointer that getenv returned.
    const char* before = std::getenv("LANGUAGE");
    const std::optional<std::string> saved =
        before != nullptr ? std::optional<std::string>(before) : std::nullopt;
    setenv("LANGUAGE", "en", 1);
    DesktopPlatform desktop;
    common::setBridgePlatform(&desktop);
    engine::Director* director = engine::Director::getInstance();

    common::showExitGame();
    EXPECT_TRUE(logged("toast: Press back again to leave the game"));
    // 180 frames of 1/60 second make the three seconds.
    for (int i = 0; i < 180; ++i) { // three seconds: the first request has lapsed
        director->mainLoop(1.f / 60.f);
    }
    common::showExitGame(); // asks again
    // This one frame and the 60 below put the next request about 1.02 seconds after the second.
    // That is still soon enough to end the game, whereas three seconds was too long.
    EXPECT_FALSE(directorEnds(1));
    for (int i = 0; i < 60; ++i) {
        director->mainLoop(1.f / 60.f);
    }
    common::showExitGame();
    EXPECT_TRUE(directorEnds());

    // The same platform object now prompts in Chinese, so the language is read for each prompt.
    // The director is reset because the request before has ended it.
    setenv("LANGUAGE", "zh_CN", 1);
    director->reset();
    common::showExitGame();
    EXPECT_TRUE(logged("toast: 再按一次退出游戏"));
    if (saved) {
        setenv("LANGUAGE", saved->c_str(), 1);
    } else {
        unsetenv("LANGUAGE");
    }
}
