// The play scene's structure per mode, its clock, the dragon, keys, the end of a game, and a board that
// never starts or comes to rest with a line on it.
#include "PlayFixture.h"
#include "board/JewelMatrixOper.h"
#include "board/MySprite.h"
#include "engine/ClippingNode.hpp"
#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/Image.hpp"
#include "engine/Layout.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "persistence/FilePath.h"
#include "play/MyLabel.h"
#include "play/PlayServices.h"
#include "play/PlayUI.h"

#include <cstdlib>

namespace {

class PlayLayerTest : public PlayTest {
protected:
    void TearDown() override {
        // The language is static and outlives the test, so tests that set 0 or 7 have to be undone
        // here for those that expect the positions of language 1.
        FilePath::setLanguageType(1);
        // Recorders of a test live on its stack: never leave them plugged in.
        playServices().dialogs = nullptr;
        // Has to come before the base TearDown drops the session: leaving a play scene calls
        // hideBanner on whatever is plugged in, and a recorder from the test's stack is gone by
        // now.
        playServices().ads = nullptr;
        PlayTest::TearDown();
    }
    std::vector<std::string> events() { return m_session->events().take(); }
    static bool contains(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // True when a row or a column holds three equal colours in a line.
    bool hasLine() {
        JewelMatrixOper& b = *board();
        const int rows = b.getRow();
        const int cols = b.getCol();
        // Cells are stored row by row, so with the 9 columns of mode 2 row 1, column 2 is index 1
        // * 9 + 2 = 11.
        auto kind = [&](int r, int c) { return b.getJewelMatrix()[r * cols + c].kind; };
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                const int k = kind(r, c);
                // Equal neighbours of kind 0 or 8 do not count as a line.
                if (k == 0 || k == 8) {
                    continue;
                }
                // Looking towards higher columns and rows is enough, since a line is found from
                // its first cell. The bound is tested before the cells are read: with 8 columns
                // the last start is column 5, as 5 + 2 = 7.
                if (c + 2 < cols && kind(r, c + 1) == k && kind(r, c + 2) == k) {
                    return true;
                }
                if (r + 2 < rows && kind(r + 1, c) == k && kind(r + 2, c) == k) {
                    return true;
                }
            }
        }
        return false;
    }
};

TEST_F(PlayLayerTest, SceneHoldsThePlayLayerOfItsMode) {
    // The valid modes are 1 to 3. The numbers on either side have to give null rather than a scene
    // or layer with a default layout.
    EXPECT_EQ(PlayUI::createScene(0, true), nullptr);
    EXPECT_EQ(PlayUI::create(4, true), nullptr);
    struct Case {
        int mode;
        engine::Point boardCentre;
        engine::Size boardSize;
        int rows, cols;
        const char* table;
        const char* music;
    };
    const Case cases[] = {
        {1, {360.5f, 518.f}, {693.f, 688.f}, 8, 8, "deadrock_table", "music 3"},
        {2, {362.f, 528.f}, {704.f, 832.f}, 10, 9, "explore_table", "music 4"},
        {3, {360.5f, 518.f}, {693.f, 688.f}, 8, 8, "againsttime_table", "music 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_TRUE(m_session->start(c.mode, 1));
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        EXPECT_EQ(scene->getTag(), 1);
        EXPECT_EQ(scene->getChildByTag(0), layer());
        EXPECT_EQ(layer()->getMaxScoreTable(), c.table);
        engine::Layout* boardLayer = layer()->getBkLayerout();
        EXPECT_EQ(boardLayer->getPosition(), c.boardCentre);
        EXPECT_EQ(boardLayer->getContentSize(), c.boardSize);
        EXPECT_EQ(boardLayer->getAnchorPoint(), engine::Point(0.5f, 0.5f));
        EXPECT_EQ(board()->getRow(), c.rows);
        EXPECT_EQ(board()->getCol(), c.cols);
        ASSERT_NE(layer()->getBkClippingNode(), nullptr);
        EXPECT_TRUE(layer()->getBkClippingNode()->isInverted());
        EXPECT_FALSE(layer()->getSelectSprt1()->isVisible());
        EXPECT_EQ(layer()->getSelectSprt1()->getParent(), boardLayer);
        EXPECT_TRUE(layer()->isGameRunning());
        // Taking the events empties the log, so a pass cannot succeed on the music of the mode
        // before it.
        const auto heard = events();
        EXPECT_TRUE(contains(heard, "sound sound/rearrange.mp3"));
        EXPECT_TRUE(contains(heard, c.music));
    }
}

TEST_F(PlayLayerTest, ScorePositionsFollowTheLanguage) {
    struct Case {
        int language;
        float scoreX, bestX;
    };
    // Language 0 shifts both scores 60 to the right, from 133 to 193, while 7 gives the same
    // places as 1. The language is set before start() because the labels are positioned while the
    // scene is built.
    for (const Case& c : {Case{1, 133.f, 133.f}, Case{0, 193.f, 193.f}, Case{7, 133.f, 133.f}}) {
        FilePath::setLanguageType(c.language);
        ASSERT_TRUE(m_session->start(1, 1));
        EXPECT_EQ(layer()->getScoreLabel()->getPosition(), engine::Point(c.scoreX, 1092.f)) << c.language;
        EXPECT_EQ(layer()->getMaxScoreLabel()->getPosition(), engine::Point(c.bestX, 1050.f)) << c.language;
    }
    FilePath::setLanguageType(0);
    ASSERT_TRUE(m_session->start(3, 1));
    // The same shift applies in mode 3, where the best score stands at 383 in language 1: 383 + 60
    // = 443.
    EXPECT_EQ(layer()->getMaxScoreLabel()->getPosition(), engine::Point(443.f, 1092.f));
    ASSERT_TRUE(m_session->start(2, 1));
    EXPECT_EQ(layer()->getScoreLabel()->getPosition(), engine::Point(193.f, 1144.f));
}

TEST_F(PlayLayerTest, PlayTimeGrowsEveryFrameAndTheDragonBlinks) {
    ASSERT_TRUE(m_session->start(1, 1));
    const float before = layer()->getPlayTime();
    step(60);
    // Sixty steps of 1/60 s add up to one second; the tolerance absorbs the rounding of repeated
    // float additions.
    EXPECT_NEAR(layer()->getPlayTime() - before, 1.f, 1e-4);
    engine::Sprite* dragon = layer()->getDragonSprite();
    ASSERT_NE(dragon, nullptr);
    bool blinked = false;
    // 482 frames are 8 s plus two frames of slack. The dragon is looked at after every frame
    // because its action may end again before the 8 s are over.
    for (int frame = 0; frame < 8 * 60 + 2 && !blinked; ++frame) {
        step();
        blinked = dragon->getNumberOfRunningActions() > 0;
    }
    EXPECT_TRUE(blinked) << "the dragon blinks at least every 8 s";
}

// Records which dialogs the play layer asks for.
struct DialogRecorder : PlayDialogs {
    void openPauseDialog(PlayUI*, int caterogyID, int) override { pauses.push_back(caterogyID); }
    void openGameOverDialog(PlayUI*, int score, int caterogyID, int) override {
        // Keeps the score and the mode in call order, so a test can read the latest game over from
        // the back.
        overs.push_back({score, caterogyID});
    }
    // The answer decides what follows a game over: true stands for a rating request on the screen,
    // and then no interstitial is shown.
    bool showReputationDialog(engine::Node*, int, int) override { return rating; }
    std::vector<int> pauses;
    std::vector<std::pair<int, int>> overs;
    bool rating = false;
};

TEST_F(PlayLayerTest, BackKeyAsksForOnePauseDialog) {
    DialogRecorder dialogs;
    ASSERT_TRUE(m_session->start(2, 1));
    playServices().dialogs = &dialogs;
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // Another key first, to show that the layer picks out the back key and does not react to any
    // release.
    dispatcher->dispatchKeyReleased(engine::KeyCode::Enter);
    EXPECT_TRUE(dialogs.pauses.empty());
    dispatcher->dispatchKeyReleased(engine::KeyCode::Back);
    EXPECT_EQ(dialogs.pauses, (std::vector<int>{2}));
    // With a pause dialog on the scene the back key does nothing.
    engine::Director::getInstance()->getRunningScene()->addChild(engine::Node::create(), 2, 50);
    // The recorder adds nothing to the scene, so a plain node with tag 50 takes the dialog's
    // place. The layer therefore recognises an open dialog without needing its type, and a real
    // one has to keep that tag.
    dispatcher->dispatchKeyReleased(engine::KeyCode::Back);
    EXPECT_EQ(dialogs.pauses.size(), 1u);
    m_session->events().install();
}

TEST_F(PlayLayerTest, GameOverReportsThePlayTimeAndOpensTheDialog) {
    struct Case {
        int mode;
        const char* label;
    };
    for (const Case& c : {Case{1, "siwangjushi"}, Case{2, "dixintanxiang"}, Case{3, "zhengfenduomiao"}}) {
        ASSERT_TRUE(m_session->start(c.mode, 1));
        layer()->setScore(0, 3, 0, 1, {});
        // Drops what start() and the scoring logged, since the comparison below is with the
        // complete list of events.
        events();
        // The time is reported in whole milliseconds, cut off and not rounded: 12.3456 s is
        // 12345.6 ms and is sent as 12345.
        layer()->setPlayTime(12.3456f);
        layer()->gameOver();
        EXPECT_FALSE(layer()->isGameRunning());
        // Comparing the whole list also fixes the order, the analytics report before the dialog,
        // and shows that neither is sent twice.
        EXPECT_EQ(events(), (std::vector<std::string>{
                                std::string("analytics GameSuccess ") + c.label + " 12345", "gameover"}));
    }
}

TEST_F(PlayLayerTest, NewBoardsNeverShowALineOfThree) {
    for (int mode = 1; mode <= 3; ++mode) {
        // Fixed seeds make 25 repeatable boards per mode, and the message names the mode and seed
        // needed to build a failing one again.
        for (long seed = 1; seed <= 25; ++seed) {
            ASSERT_TRUE(m_session->start(mode, seed));
            EXPECT_FALSE(hasLine()) << "mode " << mode << " seed " << seed;
        }
    }
}

// A bot plays the first legal swap it finds until the game ends or it has played enough: every board
// that comes to rest holds no line.
TEST_F(PlayLayerTest, BoardsComeToRestWithoutALine) {
    int played = 0;
    for (int mode = 1; mode <= 3; ++mode) {
        ASSERT_TRUE(m_session->start(mode, 40 + mode));
        // A game may end before its 30 moves, which is no failure here; the total after the loops
        // guards against too many short games.
        for (int move = 0; move < 30 && layer()->isGameRunning(); ++move) {
            int from = -1;
            int to = -1;
            // A running game whose board has no legal swap fails here, instead of quietly ending
            // the loop.
            ASSERT_TRUE(m_session->findLegalSwap(from, to)) << "a running game has a move";
            m_session->swap(from, to);
            // The board may hold lines while a cascade is still going, so hasLine() means
            // something only once everything is at rest.
            ASSERT_TRUE(m_session->runUntilStill());
            EXPECT_FALSE(hasLine()) << "mode " << mode << " move " << move;
            ++played;
        }
    }
    // Three modes of 30 moves make 90 at most. If one mode ended at once, the other two could
    // reach only 60, which is not enough.
    EXPECT_GT(played, 60) << "the bot found moves to play";
}

} // namespace

namespace {

TEST_F(PlayLayerTest, SnapshotWritesTheFrameAsItStands) {
    ASSERT_TRUE(m_session->start(1, 2));
    const std::string file = m_dir + "/frame.png";
    const std::string result = m_session->snapshot(file);
    // This has to match the text from snapshot() word for word; if the wording changes there, the
    // test fails where it should be skipped.
    if (result == "this runner was built without the renderer") {
        GTEST_SKIP() << result;
    }
    ASSERT_EQ(result, "");
    engine::Image frame;
    ASSERT_TRUE(frame.loadFromFile(file));
    EXPECT_EQ(frame.getWidth(), 720u);
    EXPECT_EQ(frame.getHeight(), 1280u);
    // The centre of the bottom left piece is drawn (rows of the picture run from the top).
    const engine::Point centre = pieceCentre(0);
    // World y runs up from the bottom and picture rows run down from the top, hence the
    // subtraction: a y of 200 is read from row 1080.
    const std::uint8_t* pixel =
        frame.pixelAt(static_cast<unsigned>(centre.x), 1280u - static_cast<unsigned>(centre.y));
    // A pixel left black sums to 0, so any colour at all passes; the test does not depend on the
    // look of the jewel.
    EXPECT_GT(pixel[0] + pixel[1] + pixel[2], 0);
    const float before = layer()->getPlayTime();
    m_session->snapshot(file);
    EXPECT_EQ(layer()->getPlayTime(), before) << "a snapshot lets no time pass";
    // The missing directories are not created on the way: the failure comes back as a message.
    EXPECT_NE(m_session->snapshot(m_dir + "/no/such/dir/frame.png"), "");
}

} // namespace

namespace {

// Writes each call down as text with its position, so one comparison of the list checks which
// calls came, in what order and with which argument.
struct AdsRecorder : Advertising {
    void hideBanner() override { calls.push_back("hideBanner"); }
    void showBanner(int position) override { calls.push_back("showBanner " + std::to_string(position)); }
    void showInterstitial(int position) override {
        calls.push_back("showInterstitial " + std::to_string(position));
    }
    std::vector<std::string> calls;
};

TEST_F(PlayLayerTest, GameOverShowsTheRatingRequestOrElseAnAdvertisement) {
    AdsRecorder ads;
    DialogRecorder dialogs;
    playServices().ads = &ads;
    for (const bool rating : {true, false}) {
        ASSERT_TRUE(m_session->start(1, 1));
        playServices().dialogs = &dialogs;
        dialogs.rating = rating;
        // Starting the second pass replaces the first pass's play scene, which can log a
        // hideBanner that does not belong to this game over.
        ads.calls.clear();
        layer()->setScore(0, 3, 0, 1, {});
        layer()->gameOver();
        // 60 is the score made by the setScore call above and 1 is the mode.
        EXPECT_EQ(dialogs.overs.back(), std::make_pair(60, 1));
        EXPECT_EQ(ads.calls,
                  rating ? std::vector<std::string>{} : std::vector<std::string>{"showInterstitial 1"});
        m_session->events().install();
    }
    // Leaving the play scene hides the banner.
    ads.calls.clear();
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    // replaceScene only queues the new scene. The play scene leaves in the next main loop, so
    // without this step no hideBanner would be logged yet.
    step();
    EXPECT_EQ(ads.calls, std::vector<std::string>{"hideBanner"});
    // Unplugged while the recorder still exists, because it is destroyed at the end of this test,
    // before TearDown runs.
    playServices().ads = nullptr;
}

} // namespace

namespace {

TEST_F(PlayLayerTest, PositionGettersPerMode) {
    struct Case {
        int mode;
        engine::Point windowOrigin;
        engine::Size windowSize;
        engine::Point gold, pause, propBar, dragonCorner, bestCaption, bestValue;
    };
    // The window is the board's own box, given by its lower left corner: in mode 1, 360.5 - 693 /
    // 2 = 14 and 518 - 688 / 2 = 174. A change to the board's centre or size has to be followed
    // here. The best value stands 10 to the right of its caption in all three modes.
    const Case cases[] = {
        {1,
         {14, 174},
         {693, 688},
         {569, 1059},
         {70, 1214},
         {362.5f, 931.5f},
         {105, 1138},
         {123, 1050},
         {133, 1050}},
        {2,
         {10, 112},
         {704, 832},
         {569, 1111},
         {70, 1230},
         {362.5f, 1010.5f},
         {105, 1185},
         {123, 1102},
         {133, 1102}},
        {3,
         {14, 174},
         {693, 688},
         {569, 1059},
         {70, 1214},
         {362.5f, 931.5f},
         {105, 1138},
         {373, 1092},
         {383, 1092}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_TRUE(m_session->start(c.mode, 1));
        PlayUI& play = *layer();
        engine::Point origin;
        engine::Size size;
        play.getClippingInfo(origin, size);
        EXPECT_EQ(origin, c.windowOrigin);
        EXPECT_EQ(size, c.windowSize);
        engine::Point p;
        engine::Point q;
        play.getGoldPosInfo(p);
        EXPECT_EQ(p, c.gold);
        play.getPausePosInfo(p);
        EXPECT_EQ(p, c.pause);
        play.getPropLayeroutPos(p);
        EXPECT_EQ(p, c.propBar);
        play.getMaxScorePosInfo(p, q);
        EXPECT_EQ(p, c.bestCaption);
        EXPECT_EQ(q, c.bestValue);
        // The dragon's lower left corner sits on its corner point.
        play.getDragonPosInfo(p);
        // The getter returns the dragon's centre, which depends on the picture's size. Taking off
        // half the size leaves a corner that stays the same for any picture, so the table can hold
        // fixed numbers.
        EXPECT_EQ(p - play.getDragonSprite()->getContentSize().centre(), c.dragonCorner);
        EXPECT_EQ(play.getDragonSprite()->getPosition(), p);
    }
}

} // namespace
