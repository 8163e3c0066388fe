// The default share text: the system language picks it, the package names the store page.
#include "common/BridgePlatform.h"
#include "persistence/FigureManager.h"

#include <gtest/gtest.h>

namespace {

// Answers with whatever the test last put in its fields; until then there is no package name and
// the language is 0.
class DevicePlatform : public zelmora::common::BridgePlatform {
public:
    std::optional<std::string> getAppPkgName() override { return package; }
    int getCurrentLanguage() override { return language; }
    std::optional<std::string> package;
    int language = 0;
};

class ShareTextTest : public ::testing::Test {
protected:
    void SetUp() override { zelmora::common::setBridgePlatform(&m_platform); }
    // The platform pointer and the share handler are process-wide and refer to objects of one
    // test, so both are cleared before those objects can be used by the next.
    void TearDown() override {
        zelmora::common::setBridgePlatform(nullptr);
        FigureManager::getInstance()->setShareHandler({});
    }
    DevicePlatform m_platform;
};

TEST_F(ShareTextTest, TheLanguageChoosesTheTextAndThePackageTheLink) {
    struct Case {
        int language;
        std::optional<std::string> package;
        const char* opening;
        const char* link;
    };
    // The last row covers both fallbacks at once: language 2 gets the English text, and without a
    // package name the text carries no link.
    const Case cases[] = {
        {1, "com.example.gems", "我在玩", "market://details?id=com.example.gems"},
        {0, "com.example.gems", "I'm playing Glimmerdeep", "market://details?id=com.example.gems"},
        {2, std::nullopt, "I'm playing Glimmerdeep", nullptr},
    };
    for (const Case& c : cases) {
        m_platform.language = c.language;
        m_platform.package = c.package;
        const std::string text = FigureManager::getDefaultShareText();
        // rfind with position 0 can match only at the very start, so this is a "begins with"
        // check.
        EXPECT_EQ(text.rfind(c.opening, 0), 0u) << text;
        // Both sides are booleans: a store link must appear exactly when the case expects one.
        EXPECT_EQ(text.find("market://") != std::string::npos, c.link != nullptr) << text;
        if (c.link != nullptr) {
            EXPECT_NE(text.find(c.link), std::string::npos) << text;
        }
    }
}

TEST_F(ShareTextTest, StartingAShareHandsTheTextToTheShareStep) {
    std::vector<std::string> shared;
    FigureManager::getInstance()->startShareGame(); // nothing installed: nothing happens
    FigureManager::getInstance()->setShareHandler([&](const std::string& text) { shared.push_back(text); });
    FigureManager::getInstance()->startShareGame();
    // Two shares were started but only the second had a handler, so one entry also proves that the
    // first was not kept and delivered later.
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0], FigureManager::getDefaultShareText());
}

} // namespace
