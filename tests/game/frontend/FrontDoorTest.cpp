// The application object and the screens in front of the game, on a headless session in a fresh writable
// folder: what a first run and later runs start with, what is written back, preloads, the choices of the
// mode selection, the shop and the sound switches.
#include "SimSession.h"
#include "board/JewelMatrixOper.h"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Label.hpp"
#include "engine/Scene.hpp"
#include "engine/SettingsStore.hpp"
#include "engine/Sprite.hpp"
#include "engine/TextureCache.hpp"
#include "frontend/AppDelegate.h"
#include "frontend/GameDialogs.h"
#include "frontend/SelPlayModelUI.h"
#include "frontend/ShoppingLayer.h"
#include "frontend/SoundSetUI.h"
#include "frontend/StartUI.h"
#include "persistence/FigureManager.h"
#include "persistence/GlobalCounters.h"
#include "persistence/SaveFileManager.h"
#include "persistence/SoundManager.h"
#include "persistence/Sqlite3DB.h"
#include "play/MyLabel.h"
#include "play/PlayServices.h"
#include "play/PlayUI.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Plays through the screens around a game by touching real button positions, then checks the
// screens, the reported events and what the next run reads back. Each test has its own temporary
// folder, and a launch ends the previous session before it opens another on that folder, which is
// how a restart is played. Two start-up tests build the application object by hand instead, so
// that they can count its preload callbacks one by one. The director, the managers and the gold
// and prop counts are shared by the whole process, so set-up and tear-down put back what a test
// replaces.
engine::Director* director() {
    return engine::Director::getInstance();
}

class FrontDoorTest : public ::testing::Test {
protected:
    void SetUp() override {
        director()->reset();
        std::string pattern = (std::filesystem::temp_directory_path() / "glimmerdeep-front-XXXXXX").string();
        // mkdtemp writes the chosen name over the six X characters in place, so the pattern holds
        // the real folder path afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        // The real pictures, so that buttons are where and as large as a player sees them.
        m_oldRoot = engine::FileUtils::getInstance().getResourceRoot();
        engine::FileUtils::getInstance().setResourceRoot(GLIMMERDEEP_RESOURCE_DIR);
        // A new best is not sent anywhere from these tests.
        FigureManager::getInstance()->setBestValueSender([](_best_value&) {});
    }
    void TearDown() override {
        // The session goes first because its end writes the counts back, and that needs the folder
        // that is removed below.
        m_session.reset();
        FigureManager::getInstance()->setBestValueSender({});
        playServices().dialogs = &gameDialogs();
        engine::FileUtils::getInstance().setResourceRoot(m_oldRoot);
        // With an error code to fill, remove_all reports a failed removal there instead of
        // throwing out of the tear-down.
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    // A new process, as far as the game can tell: the last one's application object is gone and the
    // files of the folder are read again.
    void launch(long seed = 3) {
        // Assigning the new session directly would construct it while the old one still lived, so
        // it could start before the old one had written its state back.
        m_session.reset();
        m_session = std::make_unique<SimSession>(m_dir);
        ASSERT_TRUE(m_session->launchApp(seed));
    }
    void tap(float x, float y) {
        m_session->touch(engine::Point(x, y));
        // Runs the screens to rest so that the next touch meets a settled screen. A failed ASSERT
        // leaves only this helper, not the calling test.
        ASSERT_TRUE(m_session->runUntilIdle());
    }
    // The screens of the running scene by class name, main layer first.
    std::string screens() {
        // Each line starts with a fixed label, six characters on the first and eight on the
        // second, which is cut off. With nothing above the main layer the result reads like
        // "StartUI | -".
        const std::vector<std::string> lines = m_session->describeFrontend();
        return lines[0].substr(6) + " | " + lines[1].substr(8);
    }
    // Taking the events empties the log, so those without the prefix are lost as well: a test that
    // needs two kinds has to take them in one go.
    std::vector<std::string> takeEvents(const std::string& prefix) {
        std::vector<std::string> matching;
        for (const std::string& line : m_session->events().take()) {
            if (line.rfind(prefix, 0) == 0) {
                matching.push_back(line);
            }
        }
        return matching;
    }
    // Gives the last child of the running scene, or null when that child is not a T.
    template <class T> T* top() {
        return dynamic_cast<T*>(director()->getRunningScene()->getChildren().back());
    }

    std::string m_oldRoot;
    std::string m_dir;
    std::unique_ptr<SimSession> m_session;
};

TEST_F(FrontDoorTest, AFirstRunHasThreeOfEachPropAndNoGoldAndLaterRunsKeepWhatWasWrittenBack) {
    launch();
    EXPECT_EQ(g_nGoldNum, 0);
    EXPECT_EQ((std::vector<int>(g_nPropNum, g_nPropNum + 4)), (std::vector<int>{3, 3, 3, 3}));
    EXPECT_EQ(screens(), "StartUI | -");
    // Changed in memory only, written back when the process ends.
    g_nGoldNum = 120;
    g_nPropNum[2] = 7;
    launch();
    EXPECT_EQ(g_nGoldNum, 120);
    EXPECT_EQ(g_nPropNum[2], 7);
    // Still 3 and not 6: the props of a first run are not handed out a second time.
    EXPECT_EQ(g_nPropNum[0], 3);
}

TEST_F(FrontDoorTest, TheStartSceneComesOnlyAfterTheFourteenthPreload) {
    m_session = std::make_unique<SimSession>(m_dir);
    AppDelegate app(AppStartOptions{5L, false, 0});
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(app.getTextureTotal(), 14);
    EXPECT_EQ(app.getTextureLoaded(), 0);
    EXPECT_EQ(director()->getTextureCache()->getPendingAsyncCount(), 14u);
    // The callback is called by hand, so the count reaches 13 of 14 whatever the real loads do.
    for (int i = 0; i < 13; ++i) {
        app.loadingCallBack(nullptr); // a failed load counts as well
    }
    m_session->stepFrames(1);
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    app.loadingCallBack(nullptr);
    m_session->stepFrames(1);
    ASSERT_NE(director()->getRunningScene(), nullptr);
    EXPECT_NE(dynamic_cast<StartUI*>(director()->getRunningScene()->getChildren().front()), nullptr);
    // The texture cache belongs to the director and outlives the local application object, so it
    // is emptied while that object still exists.
    director()->getTextureCache()->removeAllTextures();
}

TEST_F(FrontDoorTest, AModeShortcutStartsANewGameAfterTheSameStartUp) {
    m_session = std::make_unique<SimSession>(m_dir);
    // The last option is the mode to start in; the 0 of the test before leads to the start scene
    // instead.
    AppDelegate app(AppStartOptions{5L, false, 2});
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    for (int i = 0; i < 14; ++i) {
        app.loadingCallBack(nullptr);
    }
    m_session->stepFrames(2);
    ASSERT_NE(m_session->board(), nullptr);
    EXPECT_EQ(m_session->board()->getCaterogyID(), 2);
    director()->getTextureCache()->removeAllTextures();
}

TEST_F(FrontDoorTest, AChoiceMadeWhilePreloadingWaitsAndStartsTheSameModeAndChoice) {
    launch();
    // Chosen before a frame has passed: the 30 loads are still on their way.
    engine::Scene* scene = SelPlayModelUI::createScene();
    director()->replaceScene(scene);
    auto* selection = dynamic_cast<SelPlayModelUI*>(scene->getChildren().front());
    ASSERT_NE(selection, nullptr);
    // A precondition of the test: with all pictures in, the choice would start the game at once
    // and the waiting path would not run.
    ASSERT_LT(selection->getLoadedCount(), selection->getTotalCount());
    selection->initPlayGame(3, true);
    // The start is reported when the choice is made, before there is a game.
    EXPECT_EQ(takeEvents("analytics"), (std::vector<std::string>{"analytics GameStart zhengfenduomiao"}));
    bool waiting = false;
    for (engine::Node* child : selection->getChildren()) {
        auto* label = dynamic_cast<engine::Label*>(child);
        waiting = waiting || (label != nullptr && label->getString() == "请等待...");
    }
    EXPECT_TRUE(waiting);
    EXPECT_EQ(m_session->layer(), nullptr) << "no game before the preloads are in";
    // No second touch follows: finishing the loads is enough to start the game with the remembered
    // mode and choice.
    ASSERT_TRUE(m_session->runUntilIdle());
    ASSERT_NE(m_session->board(), nullptr);
    EXPECT_EQ(m_session->board()->getCaterogyID(), 3);
    EXPECT_TRUE(m_session->layer()->isNewGame());
}

TEST_F(FrontDoorTest, NewGameOverASavedOneReportsItsStoredPlayTimeAndContinuingReportsNothing) {
    struct Case {
        const char* name;
        engine::Point button;
        bool newGame;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"continue", {221.f, 642.f}, false, {}},
        {"new game",
         {489.f, 643.f},
         true,
         {"analytics GameFailed dixintanxiang 2500", "analytics GameStart dixintanxiang"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        launch();
        tap(360.f, 816.f);
        tap(360.f, 684.f); // Explore Earth
        m_session->save();
        // Written after the save so that this is the value the selection finds. It is in seconds
        // and reported in whole thousandths with the rest cut off: 2.5009 gives 2500, where
        // rounding would give 2501.
        engine::SettingsStore::getInstance().setFloatForKey("fPlayTime2", 2.5009f);
        // Going straight to a new selection scene brings both passes to the same question,
        // although the second pass works in a folder the first has already used.
        director()->replaceScene(SelPlayModelUI::createScene());
        ASSERT_TRUE(m_session->runUntilIdle());
        tap(360.f, 684.f);
        ASSERT_EQ(screens(), "SelPlayModelUI | SelLastOrNewLayer");
        // Drops what the way here reported, so that the comparison below sees only the events of
        // the button.
        m_session->events().take();
        tap(c.button.x, c.button.y);
        ASSERT_NE(m_session->layer(), nullptr);
        EXPECT_EQ(m_session->layer()->isNewGame(), c.newGame);
        EXPECT_EQ(takeEvents("analytics"), c.events);
    }
}

TEST_F(FrontDoorTest, TheShopBuysWithExactlyEnoughGoldAndRefusesWithTooLittle) {
    launch();
    tap(360.f, 640.f);
    auto* shop = top<ShoppingLayer>();
    ASSERT_NE(shop, nullptr);
    // 54 gold: the hammer costs 15 and leaves 39, one less than the 40 a bomb costs, so the second
    // purchase must change nothing.
    g_nGoldNum = 15 + 40 - 1; // a hammer, then one short of a bomb
    m_session->events().take();
    shop->buyProp(0);
    shop->buyProp(1);
    EXPECT_EQ(g_nGoldNum, 39);
    EXPECT_EQ((std::vector<int>(g_nPropNum, g_nPropNum + 4)), (std::vector<int>{4, 3, 3, 3}));
    // The refused purchase adds only the hint, with no sound and no purchase event.
    EXPECT_EQ(m_session->events().take(),
              (std::vector<std::string>{"sound sound/costgold.mp3", "analytics ItemBuy cuizi",
                                        "platform showHint 金币不足"}));
    g_nGoldNum = 40;
    shop->buyProp(1);
    EXPECT_EQ(g_nGoldNum, 0);
    EXPECT_EQ(g_nPropNum[1], 4);
    std::vector<std::string> labels = m_session->describeLabels();
    EXPECT_EQ(labels[0], "label 0") << "the gold shown";
    EXPECT_EQ(labels[1], "label 4") << "the hammers shown";
    EXPECT_EQ(labels[3], "label 4") << "the bombs shown";
    // Closing from the start scene writes nothing: the next run sees the database as it was.
    tap(88.f, 1193.f);
    EXPECT_EQ(screens(), "StartUI | -");
    // The database still says 3 although the count in memory is 4 by now.
    EXPECT_EQ(FigureManager::getInstance()->getPropNumber(1), 3);
}

TEST_F(FrontDoorTest, ClosingTheShopOverAPausedGameShowsTheNewCountsThereAndLeavesThePauseDialog) {
    launch();
    tap(360.f, 816.f);
    tap(360.f, 918.f);
    m_session->keyBack();
    ASSERT_TRUE(m_session->runUntilIdle());
    tap(280.f, 335.f); // the pause dialog's shop button
    ASSERT_EQ(screens(), "PlayUI | PauseLayer ShoppingLayer");
    // Prop 3 costs 50, so the gold label must read 50 once the shop has closed.
    g_nGoldNum = 100;
    top<ShoppingLayer>()->buyProp(3);
    PlayUI* play = m_session->layer();
    EXPECT_EQ(play->getPropNumLabel(3)->getString(), 3) << "not before the shop closes";
    tap(88.f, 1193.f);
    EXPECT_EQ(screens(), "PlayUI | PauseLayer");
    EXPECT_EQ(play->getGlodLabel()->getString(), "50");
    EXPECT_EQ(play->getPropNumLabel(3)->getString(), 4);
}

TEST_F(FrontDoorTest, GoingToTheBackgroundNeverPutsAPauseDialogOverTheGameOverDialog) {
    launch();
    tap(360.f, 816.f);
    tap(360.f, 918.f);
    engine::Scene* scene = director()->getRunningScene();
    // A plain node is enough here, since only its place in the scene, tag 2, marks the game as
    // over.
    scene->addChild(engine::Node::create(), 2, 2); // where the game-over dialog stands
    m_session->background();
    EXPECT_FALSE(director()->isAnimating()) << "the frame loop stops";
    // Tag 50 is the pause dialog's place. It must stay empty on the way out and again after the
    // return.
    EXPECT_EQ(scene->getChildByTag(50), nullptr);
    m_session->foreground();
    EXPECT_TRUE(director()->isAnimating());
    EXPECT_EQ(scene->getChildByTag(50), nullptr);
}

TEST_F(FrontDoorTest, ContinuingADamagedSavedGameStartsANewOneAndLeavesTheFileUntilTheNextSave) {
    launch();
    // The leading 1 makes the file claim a saved game, so the question appears, but the rest
    // cannot be read as one.
    const std::string damaged = "1 this is no saved game";
    { std::ofstream(m_dir + "/deadrockinfo.txt", std::ios::binary) << damaged; }
    tap(360.f, 816.f);
    tap(360.f, 918.f);
    ASSERT_EQ(screens(), "SelPlayModelUI | SelLastOrNewLayer") << "the file says it holds a game";
    tap(221.f, 642.f); // continue
    ASSERT_NE(m_session->board(), nullptr);
    EXPECT_TRUE(m_session->isStill());
    EXPECT_EQ(m_session->layer()->getScoreLabel()->getString(), 0) << "a new game instead";
    std::ifstream in(m_dir + "/deadrockinfo.txt", std::ios::binary);
    // Compared byte for byte: the failed attempt to continue neither repairs nor empties the file.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), damaged);
    m_session->save();
    EXPECT_TRUE(SaveFileManager::getInstance()->isFileExist(1));
}

TEST_F(FrontDoorTest, SoundSwitchesShowTheManagersStateFlipAtTheTouchAndSurviveARestart) {
    launch();
    // Set against the manager's state before the screen opens, so the "on" picture expected below
    // can only come from the manager.
    g_bMuisc = false; // whatever the working copies said
    tap(360.f, 464.f);
    auto* sound = top<SoundSetUI>();
    ASSERT_NE(sound, nullptr);
    engine::TextureCache* cache = director()->getTextureCache();
    // For a name it already holds, the cache returns the same texture, so comparing pointers tells
    // which picture is shown.
    EXPECT_EQ(sound->getMusicOnOffSprt()->getTexture(), cache->addImage("startui/option/on.png"));
    tap(434.f, 770.f); // music off
    tap(434.f, 606.f); // effects off ...
    tap(434.f, 606.f); // ... and on again: two touches leave it as it was
    EXPECT_EQ(sound->getMusicOnOffSprt()->getTexture(), cache->addImage("startui/option/off.png"));
    EXPECT_EQ(sound->getEffectOnOffSprt()->getTexture(), cache->addImage("startui/option/on.png"));
    EXPECT_FALSE(SoundManager::getInstance()->getMusic());
    EXPECT_TRUE(SoundManager::getInstance()->getEffect());
    tap(66.f, 1210.f);
    EXPECT_EQ(screens(), "StartUI | -");

    // The same folder is opened again, so both switches must now come from what the last session
    // stored.
    launch();
    EXPECT_FALSE(SoundManager::getInstance()->getMusic());
    EXPECT_TRUE(SoundManager::getInstance()->getEffect());
    EXPECT_TRUE(takeEvents("music").empty()) << "the start scene's music stays off";
}

TEST_F(FrontDoorTest, TheEndOfAGameStoresTheBestAndEmptiesTheSavedGame) {
    launch();
    tap(360.f, 816.f);
    tap(360.f, 918.f);
    int from = 0;
    int to = 0;
    ASSERT_TRUE(m_session->findLegalSwap(from, to));
    m_session->swap(from, to);
    // The swap and its cascade have to finish first, so that the save and the score below belong
    // to a board at rest.
    ASSERT_TRUE(m_session->runUntilStill());
    m_session->save();
    ASSERT_TRUE(SaveFileManager::getInstance()->isFileExist(1));
    // Read before the game ends, to have a value to hold the stored best against.
    const int score = m_session->layer()->getScoreLabel()->getString();
    // A score of 0 could match a table without any entry and would prove nothing. In a fresh
    // folder any higher score is a new best.
    ASSERT_GT(score, 0);
    m_session->layer()->gameOver();
    EXPECT_FALSE(SaveFileManager::getInstance()->isFileExist(1));
    EXPECT_EQ(FigureManager::getInstance()->getMaxScore("deadrock_table"), score);
}

} // namespace
