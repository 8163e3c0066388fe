// Opening the pause dialog saves and freezes the game; while it is open nothing below it reacts; its drawn
// buttons continue, replay or leave.
#include "PauseFixture.h"
#include "board/JewelMatrixOper.h"
#include "board/JewelSprite.h"
#include "engine/Actions.hpp"
#include "engine/Director.hpp"
#include "engine/RecordingAudioEngine.hpp"
#include "engine/RefPtr.hpp"
#include "engine/Scene.hpp"
#include "frontend/GameDialogs.h"
#include "frontend/HelpText.h"
#include "frontend/PauseLayer.h"
#include "frontend/StartUI.h"
#include "persistence/SaveFileManager.h"
#include "persistence/SoundManager.h"
#include "play/MyLabel.h"
#include "play/PlayServices.h"
#include "play/PlayUI.h"

namespace {

// The picture with no button pressed, which the dialog returns to when a press slides off.
constexpr const char* kOptions = "playui/pause/options.png";

engine::Director* director() {
    return engine::Director::getInstance();
}

// The pause button of the play layer, found where the layer puts it.
engine::Point pauseButtonOnCanvas(PlayUI* play) {
    engine::Point p;
    // The layer fills in the position in its own coordinates, while touches are dispatched in
    // canvas coordinates, so it has to be converted.
    play->getPausePosInfo(p);
    return play->convertToWorldSpace(p);
}

// The name becomes the suffix of the generated test's name, so it may hold only letters, digits
// and underscores.
struct OpenWay {
    const char* name;
    bool byButton;
};

class PauseOpenTest : public PauseTest, public ::testing::WithParamInterface<OpenWay> {
protected:
    void open() {
        if (GetParam().byButton) {
            tapAt(pauseButtonOnCanvas(layer()));
        } else {
            backKey();
        }
    }
};

// Runs once for the back key and once for the pause button, so both ways of opening must save,
// freeze and refuse a second dialog alike.
TEST_P(PauseOpenTest, OpensOneDialogThatSavedTheGameAndFreezesTheBoard) {
    startScored(1);
    const int score = layer()->getScoreLabel()->getString();
    ASSERT_GT(score, 0);
    ASSERT_FALSE(SaveFileManager::getInstance()->isFileExist(1)) << "nothing saved before the pause";
    JewelSprite* piece = m_session->board()->getJewelMatrix()[10].sprite;
    ASSERT_NE(piece, nullptr);
    // A one-second move started before the pause gives the frozen check something that would
    // visibly go on if the actions were not held.
    piece->runAction(engine::MoveBy::create(1.f, engine::Point(60.f, 0.f)));
    step(2);

    open();
    // No frame runs between opening and these checks: the dialog is in the scene and the game is
    // saved by the time the event has been handled.
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getLocalZOrder(), 2);
    EXPECT_EQ(dialog()->getCaterogyID(), 1);
    EXPECT_EQ(dialog()->getLayer(), layer());
    // Saved when it opened: the game on disk, the best score stored.
    EXPECT_TRUE(SaveFileManager::getInstance()->isFileExist(1));
    ASSERT_NE(playServices().bestScores, nullptr);
    EXPECT_EQ(playServices().bestScores->getMaxScore(layer()->getMaxScoreTable()), score);

    // Neither the back key nor the pause button (under the dialog) stacks a second one.
    backKey();
    tapAt(pauseButtonOnCanvas(layer()));
    step();
    EXPECT_EQ(pauseDialogCount(), 1);

    // Frozen: the clock, the piece's move and touches on the board all stand still.
    const float playTime = layer()->getPlayTime();
    const engine::Point where = piece->getPosition();
    // Half a second's worth of frames at 60 a second would shift both values. They are compared
    // exactly, because a frozen game adds nothing to either.
    step(30);
    EXPECT_EQ(layer()->getPlayTime(), playTime);
    EXPECT_EQ(piece->getPosition(), where);
    EXPECT_FALSE(boardTouched());
}

INSTANTIATE_TEST_SUITE_P(Openers, PauseOpenTest,
                         ::testing::Values(OpenWay{"BackKey", false}, OpenWay{"PauseButton", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PauseTest, ContinueClosesAtTheNextFrameAndThawsTheBoard) {
    startScored(2);
    JewelSprite* piece = m_session->board()->getJewelMatrix()[10].sprite;
    // The piece is set moving first, so that its position after continuing shows whether the held
    // action was taken up again.
    piece->runAction(engine::MoveBy::create(1.f, engine::Point(60.f, 0.f)));
    step();
    backKey();
    const engine::Point frozenAt = piece->getPosition();
    const float playTime = layer()->getPlayTime();

    touchBegan(kContinue);
    // Index 2 is the continue button; -1 stands for no button pressed.
    EXPECT_EQ(dialog()->getPressedIndex(), 2);
    EXPECT_TRUE(showsPicture("playui/pause/continuedn.png"));
    touchEnded(kContinue);
    // Still there in the frame of the touch; gone at the next.
    EXPECT_NE(dialog(), nullptr);
    step();
    EXPECT_EQ(dialog(), nullptr);
    // Ten frames are enough for the clock and the move to show a difference from the values taken
    // while frozen.
    step(10);
    EXPECT_GT(layer()->getPlayTime(), playTime);
    EXPECT_NE(piece->getPosition(), frozenAt);
    // Touches reach the board again.
    EXPECT_TRUE(boardTouched());
}

TEST_F(PauseTest, TheDialogClaimsEveryTouchAndSlidingOffCancelsAPress) {
    startScored(1);
    // The recorder is put in after the scoring swap, so sounds from that swap are not among the
    // calls counted below.
    auto audio = std::make_shared<engine::RecordingAudioEngine>();
    director()->setAudioEngine(audio);
    backKey();
    PauseLayer* open = dialog();
    ASSERT_NE(open, nullptr);

    // A touch outside the picture: nothing pressed, nothing below reacts, nothing happens when it ends.
    EXPECT_FALSE(boardTouched());
    EXPECT_EQ(open->getPressedIndex(), -1);
    EXPECT_TRUE(audio->getCalls("playEffect").empty());

    // Pressing continue, sliding off and lifting does nothing; the picture comes back.
    touchBegan(kContinue);
    EXPECT_EQ(audio->getCalls("playEffect").size(), 1u);
    touchMoved({kContinue.x + 5.f, kContinue.y});
    EXPECT_EQ(open->getPressedIndex(), 2) << "moving inside the button keeps it pressed";
    // Only the height changes, from the button down to 300, which is enough to leave it and drop
    // the pressed index to -1.
    touchMoved({kContinue.x, 300.f});
    EXPECT_EQ(open->getPressedIndex(), -1);
    EXPECT_TRUE(showsPicture(kOptions));
    touchEnded({kContinue.x, 300.f});
    // A close takes effect in the frame after it is asked for, so frames must pass before a dialog
    // that is still there proves anything.
    step(2);
    ASSERT_EQ(dialog(), open);
    EXPECT_FALSE(open->isCloseRequested());

    // An uncancelled press is remembered: a later touch ending anywhere runs it.
    touchBegan(kContinue);
    touchEnded(kContinue);
    step();
    ASSERT_EQ(dialog(), nullptr);
}

// Mode 3 rather than the first mode shows that the new game takes its mode from the paused one.
// The score of 0 tells it apart from the old game, which had already scored.
TEST_F(PauseTest, ReplayStartsANewGameOfTheModeAndKeepsTheSavedOne) {
    startScored(3);
    engine::Scene* before = director()->getRunningScene();
    backKey();
    touchBegan(kReplay);
    EXPECT_TRUE(showsPicture("playui/pause/replaydn.png"));
    touchEnded(kReplay);
    step();
    engine::Scene* after = director()->getRunningScene();
    ASSERT_NE(after, before);
    EXPECT_EQ(after->getTag(), 1);
    EXPECT_EQ(after->getChildByTag(50), nullptr);
    PlayUI* play = dynamic_cast<PlayUI*>(after->getChildByTag(0));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getJewelMatrixOper()->getCaterogyID(), 3);
    EXPECT_TRUE(play->isNewGame());
    EXPECT_EQ(play->getScoreLabel()->getString(), 0);
    // The new game runs: its clock moves.
    const float playTime = play->getPlayTime();
    step(5);
    EXPECT_GT(play->getPlayTime(), playTime);
    // Pausing wrote this file, and starting over from the pause dialog leaves it on disk, unlike
    // the end of a game, which empties it.
    EXPECT_TRUE(SaveFileManager::getInstance()->isFileExist(3));
}

TEST_F(PauseTest, HomeGoesToTheStartSceneAndKeepsTheGame) {
    startScored(1);
    backKey();
    touchBegan(kHome);
    EXPECT_TRUE(showsPicture("playui/pause/homedn.png"));
    touchEnded(kHome);
    step();
    engine::Scene* running = director()->getRunningScene();
    ASSERT_NE(running, nullptr);
    // With the start layer as the scene's one child, neither the play layer nor the pause dialog
    // has been carried over.
    ASSERT_EQ(running->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<StartUI*>(running->getChildren().front()), nullptr);
    EXPECT_FALSE(director()->isEnded());
    EXPECT_TRUE(SaveFileManager::getInstance()->isFileExist(1)) << "home keeps the game to continue";
}

TEST_F(PauseTest, SmallButtonsOpenTheirDialogAboveThePauseDialog) {
    startScored(3);
    backKey();
    PauseLayer* open = dialog();
    ASSERT_NE(open, nullptr);
    engine::Node* background = nullptr;
    // The dialog holds its state picture and a background node; the small buttons hang under the
    // background, so it is found as the child that is not the picture.
    for (engine::Node* child : open->getChildren()) {
        if (child != open->getStateSprite()) {
            background = child;
        }
    }
    ASSERT_NE(background, nullptr);
    struct Case {
        int tag;
        const char* opens; // "" for nothing
    };
    // Sound settings, shop, help, rank list.
    for (const Case& c :
         {Case{0, "SoundSetUI"}, Case{6, "ShoppingLayer"}, Case{1, "HelpText"}, Case{4, "CRankListLayer"}}) {
        engine::Node* button = background->getChildByTag(c.tag);
        ASSERT_NE(button, nullptr) << c.tag;
        // A button's position is relative to its parent, so it is the background that converts it
        // to the canvas point to tap.
        tapAt(background->convertToWorldSpace(button->getPosition()));
        step();
        engine::Scene* scene = director()->getRunningScene();
        std::vector<std::string> names;
        for (engine::Node* child : scene->getChildren()) {
            names.push_back(child->getName());
        }
        // The names are compared in the order of the scene's children, so this also checks that
        // the new dialog lies above the pause dialog.
        std::vector<std::string> want{"PlayUI", "PauseLayer"};
        if (*c.opens != '\0') {
            want.push_back(c.opens);
        }
        EXPECT_EQ(names, want) << "tag " << c.tag << ": the pause dialog stays open under it";
        if (auto* help = dynamic_cast<HelpText*>(scene->getChildren().back())) {
            EXPECT_EQ(help->getCaterogyID(), 3) << "the help of the mode being paused";
        }
        // Takes the opened dialog away, so that the next round starts again from the play layer
        // and the pause dialog alone.
        if (names.size() == 3) {
            scene->getChildren().back()->removeFromParent();
        }
    }
}

} // namespace

namespace {

// Every cell's kind and piece position, and the actions running on the board layer's children.
std::vector<float> boardState(JewelMatrixOper* board, engine::Node* boardLayer) {
    // A cell adds three values when it holds a piece and one when it is empty, so a piece that
    // appears or vanishes changes the length of the list as well as its contents.
    std::vector<float> state;
    for (int tag = 0; tag < board->getRow() * board->getCol(); ++tag) {
        const _jewel_sprite_info& cell = board->getJewelMatrix()[tag];
        state.push_back(static_cast<float>(cell.kind));
        if (cell.sprite != nullptr) {
            state.push_back(cell.sprite->getPosition().x);
            state.push_back(cell.sprite->getPosition().y);
        }
    }
    // The counts of running actions catch an effect that starts or ends while every piece stays
    // where it is.
    for (const engine::Node* child : boardLayer->getChildren()) {
        state.push_back(static_cast<float>(child->getNumberOfRunningActions()));
    }
    return state;
}

TEST_F(PauseTest, APauseInsideACascadeHoldsItWhereItIsAndContinuingFinishesIt) {
    // Three different delays stop the cascade at different stages; each round begins with a fresh
    // session, so none inherits a half-finished board.
    for (int pauseAfter : {5, 20, 40}) {
        newSession();
        ASSERT_TRUE(m_session->start(1, 11));
        // Set after start, because the session puts its own recorder of dialog requests in place
        // and the back key would then open no real dialog.
        playServices().dialogs = &gameDialogs();
        int from = 0;
        int to = 0;
        ASSERT_TRUE(m_session->findLegalSwap(from, to));
        // Unlike startScored, this does not wait for the board to come to rest, as the pause has
        // to fall while pieces are still moving.
        m_session->swap(from, to);
        step(pauseAfter);
        ASSERT_FALSE(m_session->isStill()) << "the pause falls inside the cascade";
        backKey();
        const std::vector<float> held = boardState(m_session->board(), layer()->getBkLayerout());
        step(120);
        EXPECT_EQ(boardState(m_session->board(), layer()->getBkLayerout()), held) << pauseAfter;
        EXPECT_FALSE(m_session->isStill());
        tapAt(kContinue);
        // Reaching rest shows that the held actions were resumed and not dropped; a cascade that
        // lost one could stay unfinished.
        EXPECT_TRUE(m_session->runUntilStill()) << pauseAfter;
    }
}

} // namespace

namespace {

TEST_F(PauseTest, ThePauseHoldsTheMusicAndContinueResumesItOnlyWhenSwitchedOn) {
    struct Case {
        bool music;
        std::size_t resumes;
    };
    // Pausing is expected to hold the music once in both rounds, whatever the switch says; only
    // the resume depends on it.
    for (const Case c : {Case{true, 1u}, Case{false, 0u}}) {
        startScored(1);
        // A new recorder for each round starts the counts at zero.
        auto audio = std::make_shared<engine::RecordingAudioEngine>();
        director()->setAudioEngine(audio);
        SoundManager::getInstance()->setMusic(c.music);
        backKey();
        EXPECT_EQ(audio->getCalls("pauseBackgroundMusic").size(), 1u) << c.music;
        tapAt(kContinue);
        // Checked before any frame runs, so the resume must come from the touch itself and not
        // from the dialog's later removal.
        EXPECT_EQ(audio->getCalls("resumeBackgroundMusic").size(), c.resumes) << c.music;
        step();
    }
    // The last round leaves the music switched off in a singleton that later tests share.
    SoundManager::getInstance()->reload();
}

} // namespace
