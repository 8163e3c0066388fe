// The request to rate the game: its decision over a run of game overs and restarts, its pictures in both
// languages and by rating count, and a dialog that keeps every touch from the game beneath.
#include "../frontend/ScreenPictures.h"
#include "SimSession.h"
#include "common/Rewards.h"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Scene.hpp"
#include "engine/SettingsStore.hpp"
#include "engine/Sprite.hpp"
#include "engine/Texture.hpp"
#include "promo/GameReputationLayer.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

engine::Director* director() {
    return engine::Director::getInstance();
}

class ReputationTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        director()->reset();
        m_oldRoot = engine::FileUtils::getInstance().getResourceRoot();
        engine::FileUtils::getInstance().setResourceRoot(GLIMMERDEEP_RESOURCE_DIR);
        std::string pattern = (std::filesystem::temp_directory_path() / "glimmerdeep-rating-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_session = std::make_unique<SimSession>(m_dir);
        m_session->setLanguage(GetParam());
        m_session->useSystemFonts();
        zelmora::common::setRewardClock({[this] { return m_now; }, {}});
        restart();
        director()->runWithScene(engine::Scene::create());
        m_session->stepFrames(1);
    }
    void TearDown() override {
        m_session.reset();
        zelmora::common::setRewardClock({});
        restart();
        engine::FileUtils::getInstance().setResourceRoot(m_oldRoot);
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    // A new process: the counters are read again from the settings.
    static void restart() { GameReputationLayer::forgetCounters(); }
    // A session on the files of `dir` in the same process, as the runner and the tests make them.
    void openSession(const std::string& dir) {
        m_session.reset();
        m_session = std::make_unique<SimSession>(dir);
        director()->runWithScene(engine::Scene::create());
        m_session->stepFrames(1);
    }
    bool gameOver() {
        const bool shown = GameReputationLayer::showReputationDialog(director()->getRunningScene(), 3, 3);
        if (engine::Node* dialog = shownDialog()) {
            dialog->removeFromParent(); // the player answers no
        }
        return shown;
    }
    static engine::Node* shownDialog() {
        return director()->getRunningScene()->getChildByName("GameReputationLayer");
    }
    // The picture files of the dialog's sprites.
    static std::vector<std::string> pictures(engine::Node* node) {
        std::vector<std::string> files;
        std::function<void(engine::Node*)> visit = [&](engine::Node* n) {
            if (auto* sprite = dynamic_cast<engine::Sprite*>(n); sprite != nullptr && sprite->getTexture()) {
                files.push_back(std::filesystem::path(sprite->getTexture()->getKey()).filename().string());
            }
            for (engine::Node* child : n->getChildren()) {
                visit(child);
            }
        };
        visit(node);
        std::sort(files.begin(), files.end());
        return files;
    }

    long m_now = 1766000000;
    std::string m_oldRoot;
    std::string m_dir;
    std::unique_ptr<SimSession> m_session;
};

TEST_P(ReputationTest, AskedOnTheThirdGameOverThenAfterThreeMoreAndADayAtMostThreeTimesOnceRated) {
    struct Step {
        const char* what;
        long secondsLater;
        bool restartFirst;
        bool rated; // the player has been to the rating screen by then
        bool shown;
    };
    const Step steps[] = {
        {"game over 1", 0, false, false, false},
        {"game over 2, after a restart", 60, true, false, false},
        {"game over 3", 60, false, false, true},
        {"game over 4", 60, false, false, false},
        {"game over 5", 60, true, false, false},
        {"game over 6, within the day", 60, false, false, false},
        {"game over 7, a day later", 86400, false, false, true},
        {"never rated: no cap (8-10)", 0, false, false, false},
        {"", 0, false, false, false},
        {"", 86401, true, false, true},
        {"rated: first counted showing", 0, false, true, false},
        {"", 0, false, true, false},
        {"", 86401, false, true, true},
        {"", 0, true, true, false},
        {"", 0, false, true, false},
        {"", 86401, false, true, true},
        {"", 0, false, true, false},
        {"", 0, false, true, false},
        {"third counted showing", 86401, true, true, true},
        {"never again", 0, false, true, false},
        {"", 0, false, true, false},
        {"", 86401 * 30, false, true, false},
    };
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(++index) + " " + step.what);
        m_now += step.secondsLater;
        if (step.restartFirst) {
            restart();
        }
        if (step.rated &&
            engine::SettingsStore::getInstance().getIntegerForKey("user_commentCount", 0) == 0) {
            zelmora::common::afterComment();
        }
        EXPECT_EQ(gameOver(), step.shown);
    }
    EXPECT_EQ(engine::SettingsStore::getInstance().getIntegerForKey("reputation_times", 0), 3);
}

// Each player's game overs count in their own files: two in one folder, then a session on another
// player's folder in the same process starts from nothing there, and back on the first folder the
// third game over asks.
TEST_P(ReputationTest, GameOversCountPerPlayerFolderAcrossSessionsOfOneProcess) {
    EXPECT_FALSE(gameOver());
    EXPECT_FALSE(gameOver());
    const std::string firstPlayer = m_dir;
    std::string pattern = (std::filesystem::temp_directory_path() / "glimmerdeep-rating-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_dir = pattern;
    openSession(m_dir);
    EXPECT_FALSE(gameOver()) << "another player's first game over";
    openSession(firstPlayer);
    EXPECT_TRUE(gameOver()) << "the first player's third game over";
    std::error_code ignored;
    std::filesystem::remove_all(firstPlayer, ignored);
}

TEST_P(ReputationTest, TheDialogShowsItsPicturesInTheLanguageAndSwallowsTouches) {
    const std::string language = GetParam() == 1 ? "_zh.png" : "_en.png";
    engine::Scene* scene = director()->getRunningScene();
    const auto under = drawScene(scene);
    engine::Node* dialog = GameReputationLayer::create();
    ASSERT_NE(dialog, nullptr);
    scene->addChild(dialog, GameReputationLayer::kZOrder);
    m_session->stepFrames(2);
    EXPECT_EQ(pictures(dialog), (std::vector<std::string>{"pass_barrier_reputation_bg" + language,
                                                          "pass_barrier_reputation_no" + language,
                                                          "pass_barrier_reputation_yes" + language}));
    const auto frame = drawScene(scene);
    const std::filesystem::path kept =
        std::filesystem::path(GLIMMERDEEP_SCREENS_DIR) /
        (std::string("GameReputationLayer") + (GetParam() == 1 ? "_zh" : "_en") + ".png");
    std::filesystem::create_directories(kept.parent_path());
    EXPECT_TRUE(frame->saveFrame(kept.string()));
    const PictureCheck check = checkPictures(*frame, scene, dialog);
    EXPECT_GT(check.sampled, 2000);
    EXPECT_LE(check.wrong * 100, check.sampled) << check.firstWrong;
    // The shade darkens the corners: 160 of 255 of a near-black over what was there.
    for (const engine::Point at : {engine::Point(10.f, 10.f), engine::Point(700.f, 1260.f)}) {
        const auto before = under->getPixelAt(at.x, at.y);
        const auto after = frame->getPixelAt(at.x, at.y);
        EXPECT_NEAR(after.r, (before.r * 95 + 10 * 160) / 255, 3);
    }

    // A touch away from the buttons reaches nothing beneath and leaves the dialog open.
    m_session->events().take();
    m_session->touch(engine::Point(60.f, 1200.f));
    m_session->stepFrames(1);
    EXPECT_NE(shownDialog(), nullptr);
    // Yes: the rating screen, and the dialog is gone.
    const engine::Size visible = director()->getVisibleSize();
    m_session->touch(engine::Point(visible.width / 2.f, visible.height / 2.f - 136.f));
    m_session->stepFrames(1);
    EXPECT_EQ(shownDialog(), nullptr);
    const std::vector<std::string> events = m_session->events().take();
    EXPECT_NE(std::find(events.begin(), events.end(), "platform showComment"), events.end());
}

TEST_P(ReputationTest, APlayerWhoRatedSeesTheSecondYesPicture) {
    zelmora::common::afterComment();
    engine::Node* dialog = GameReputationLayer::create();
    ASSERT_NE(dialog, nullptr);
    const std::vector<std::string> files = pictures(dialog);
    EXPECT_NE(
        std::find(files.begin(), files.end(),
                  std::string("pass_barrier_reputation_yes2") + (GetParam() == 1 ? "_zh.png" : "_en.png")),
        files.end());
}

INSTANTIATE_TEST_SUITE_P(Languages, ReputationTest, ::testing::Values(1, 0),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 1 ? "zh" : "en";
                         });

} // namespace
