// Drops leaving the board with their piece: gold flies to the gold counter, a prop to its button, time goes
// straight to the clock; each is credited once on arrival, whatever removed its piece and however many
// arrive together.
#include "BoardText.h"
#include "PlayFixture.h"
#include "board/JewelFiles.h"
#include "board/JewelMatrixOper.h"
#include "board/JewelSprite.h"
#include "board/SmallGlodSprite.h"
#include "board/SmallPropSprite.h"
#include "board/SmallTimeSprite.h"
#include "engine/ActionManager.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Layout.hpp"
#include "engine/ProgressBar.hpp"
#include "engine/RefPtr.hpp"
#include "modes/AgainstTimeLayer.h"
#include "persistence/GlobalCounters.h"
#include "play/PlayUI.h"

#include <algorithm>

namespace {

// A board with no line and no move on it, with a row piece at 19 whose row (16 to 23) is the sweep.
const std::vector<std::vector<std::string>> kRows = {
    {"3", "4", "5", "6", "5", "5", "3", "4"}, {"1", "2", "3", "4", "5", "6", "1", "2"},
    {"5", "6", "1", "2", "3", "4", "5", "6"}, {"3", "4", "5", "6", "1", "2", "3", "4"},
    {"1", "2", "3", "4", "5", "6", "1", "2"}, {"5", "6", "1", "2h", "3", "4", "5", "6"},
    {"3", "4", "5", "6", "1", "2", "3", "4"}, {"1", "2", "3", "4", "5", "6", "1", "2"}};

class DropFlightTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // Set after the base set-up and before any game starts; the expected totals below count
        // from 120 gold and 2 of each prop.
        g_nGoldNum = 120;
        std::fill(std::begin(g_nPropNum), std::end(g_nPropNum), 2);
    }
    void TearDown() override {
        // Leaving a scene can still credit drops in flight, so the global counters are zeroed only
        // after the base class has finished.
        PlayTest::TearDown();
        g_nGoldNum = 0;
        std::fill(std::begin(g_nPropNum), std::end(g_nPropNum), 0);
    }
    // Starts a game and, except in mode 2, lays out the fixed board, where replaceBoard answers
    // with an empty string on success. The log is emptied last, so credits() and heard() see only
    // what happens after the start.
    void start(int mode) {
        ASSERT_TRUE(m_session->start(mode, 4));
        if (mode != 2) {
            ASSERT_EQ(replaceBoard(*board(), kRows), "");
        }
        events();
    }
    // The pointer is only good while the piece is on the board; a test that needs the piece after
    // its removal must hold a reference.
    JewelSprite* piece(int tag) { return board()->getJewelMatrix()[tag].sprite; }
    // Drops attached as the refill attaches them, with a value of the test's choosing.
    void attachGold(int tag, int value) {
        SmallGlodSprite* gold = SmallGlodSprite::createSprite(kGoldDropFile, value);
        gold->setPosition(piece(tag)->getContentSize().centre());
        piece(tag)->addChild(gold, 10);
        gold->setParentPos(piece(tag)->getPosition());
        gold->setTag(1);
    }
    // The picture is the same for every kind, so only the kind passed in can decide which button
    // the prop flies to. Its tag differs from that of gold, and one piece can carry both.
    void attachProp(int tag, int kind) {
        SmallPropSprite* prop = SmallPropSprite::createSprite("playui/propbtn/elimiteone.png", kind);
        prop->setPosition(engine::Point(67.f, 20.f));
        piece(tag)->addChild(prop, 3);
        prop->setParentPos(piece(tag)->getPosition());
        prop->setTag(3);
    }
    // No parent position is recorded here, unlike for gold and props, as a time drop makes no
    // flight.
    void attachTime(int tag, int value) {
        SmallTimeSprite* time = SmallTimeSprite::createSprite("againsttime/threetime.png", value);
        time->setPosition(piece(tag)->getContentSize().centre());
        piece(tag)->addChild(time, 10);
        time->setTag(1);
    }
    // The drops flying over the play layer.
    std::vector<engine::Node*> flying() {
        std::vector<engine::Node*> out;
        // A drop still hanging on its piece is a child of that piece and not of the layer, so it
        // is not counted until it takes off.
        for (engine::Node* child : layer()->getChildren()) {
            if (dynamic_cast<CustomSprite*>(child) != nullptr) {
                out.push_back(child);
            }
        }
        return out;
    }
    // Steps until a drop is in flight; false after two seconds.
    bool untilFlying() {
        for (int frame = 0; frame < 120 && flying().empty(); ++frame) {
            step();
        }
        return !flying().empty();
    }
    // Empties the log, whereas credits() and heard() only look at the pending lines and can be
    // asked repeatedly.
    std::vector<std::string> events() { return m_session->events().take(); }
    std::vector<std::string> credits() {
        std::vector<std::string> out;
        for (const std::string& line : m_session->events().pending()) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test.
            if (line.rfind("credit ", 0) == 0) {
                out.push_back(line);
            }
        }
        return out;
    }
    bool heard(const std::string& line) {
        const std::vector<std::string>& lines = m_session->events().pending();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    engine::Node* button(int kind) { return layer()->getLayoutProp()->getChildByTag(kind); }
};

TEST_F(DropFlightTest, GoldFliesToTheCounterTurningAndIsCreditedAfterTheBump) {
    start(1);
    // Read before the prop is used, since the piece is gone from the cell afterwards.
    const engine::Point from = board()->toPlayLayer(piece(10)->getPosition());
    attachGold(10, 7);
    // Holds the carrier alive after the board lets go of it, so that its parent can still be
    // checked.
    const engine::RefPtr<JewelSprite> carrier(piece(10));
    ASSERT_TRUE(board()->propChangeAndOperator(10, 0));
    ASSERT_TRUE(untilFlying());
    ASSERT_EQ(flying().size(), 1u);
    engine::Node* gold = flying().front();
    EXPECT_EQ(gold->getPosition(), from);
    EXPECT_EQ(gold->getLocalZOrder(), 100);
    EXPECT_EQ(static_cast<CustomSprite*>(gold)->getFileSrc(), "playui/goldstar/13.png");
    EXPECT_EQ(carrier->getParent(), nullptr) << "the carrier left the board as the gold took off";
    // The flight takes 90 frames, 1.5 s at 60 frames a second. Checking after 89 and again after
    // one more pins the landing to a single frame.
    step(89);
    EXPECT_FALSE(heard("sound sound/flytogold.mp3"));
    step();
    EXPECT_EQ(gold->getPosition(), engine::Point(539.f, 1069.f));
    EXPECT_FLOAT_EQ(gold->getRotation(), 170.f);
    EXPECT_TRUE(heard("sound sound/flytogold.mp3"));
    EXPECT_FALSE(gold->isVisible());
    // The bump grows for 18 frames and shrinks for 18. The credit falls on the last of these 36,
    // hence the split into 17 and 1 below.
    step(18);
    EXPECT_FLOAT_EQ(layer()->getGlodSprite()->getScaleX(), 1.1f);
    EXPECT_FLOAT_EQ(layer()->getGlodLabel()->getScaleX(), 1.1f);
    step(17);
    EXPECT_EQ(g_nGoldNum, 120) << "not yet: the bump is still on";
    step();
    EXPECT_EQ(g_nGoldNum, 127);
    // The plus sign is part of the label's format; the number is the new total, 120 + 7, not the
    // gain.
    EXPECT_EQ(layer()->getGlodLabel()->getString(), "+127");
    EXPECT_EQ(credits(), (std::vector<std::string>{"credit gold 7"}));
    EXPECT_FLOAT_EQ(layer()->getGlodSprite()->getScaleX(), 1.f);
    EXPECT_FLOAT_EQ(layer()->getGlodLabel()->getScaleX(), 0.9f);
    EXPECT_TRUE(flying().empty()) << "the flying gold removed itself";
}

TEST_F(DropFlightTest, EveryDropIsCreditedOnceWhenSeveralLeaveTogetherOrASweepTakesTheirPieces) {
    start(1);
    // The row piece at 19 sweeps its row: three pieces of it carry gold, one also a prop.
    attachGold(16, 3);
    attachGold(21, 5);
    attachProp(21, 2);
    attachGold(23, 9);
    // The board is written top row first, so "2h" in the sixth list stands in row 2 from the
    // bottom, column 3: 2 * 8 + 3 = 19.
    ASSERT_TRUE(board()->propChangeAndOperator(19, 0));
    ASSERT_TRUE(m_session->runUntilStill());
    // The board can be still while drops are in the air. Gold needs 90 frames of flight and 36 of
    // bump, so 180 more are enough for all of them.
    step(180);
    std::vector<std::string> got = credits();
    // Sorted because the order of arrival is not what is being tested. The three gold drops add 3
    // + 5 + 9 = 17, taking 120 to 137.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got,
              (std::vector<std::string>{"credit gold 3", "credit gold 5", "credit gold 9", "credit prop 2"}));
    EXPECT_EQ(g_nGoldNum, 137);
    EXPECT_EQ(g_nPropNum[2], 3);
    EXPECT_EQ(layer()->getPropNumber(2), 3);
    EXPECT_TRUE(heard("analytics ItemGet shizizha"));
    EXPECT_TRUE(flying().empty());
}

TEST_F(DropFlightTest, APropFliesToItsButtonWhichBumpsByItsKind) {
    struct Case {
        int kind;
        float up;
        float back;
        const char* label;
    };
    const Case cases[] = {{0, 1.0f, 0.9f, "cuizi"}, {1, 1.0f, 0.9f, "zhadan"}, {3, 1.1f, 1.0f, "chongpai"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each case plays in a new game, so no button scale or flying drop is left from the case
        // before.
        start(1);
        // The panel's position is its centre, so taking off half its size gives the lower left
        // corner, to which the piece's position is relative. A panel 600 wide at x = 320 would
        // start at 20.
        const engine::Point from = layer()->getBkLayerout()->getPosition() -
                                   layer()->getBkLayerout()->getContentSize().centre() +
                                   piece(10)->getPosition();
        const engine::Layout* bar = layer()->getLayoutProp();
        const engine::Point target =
            bar->getPosition() - bar->getContentSize().centre() + button(c.kind)->getPosition();
        attachProp(10, c.kind);
        ASSERT_TRUE(board()->propChangeAndOperator(10, 0));
        ASSERT_TRUE(untilFlying());
        engine::Node* prop = flying().front();
        EXPECT_EQ(prop->getPosition(), from);
        EXPECT_FLOAT_EQ(prop->getScaleX(), 0.4f);
        // A prop flies for 48 frames, 0.8 s, then its button grows for 18 frames and shrinks for
        // 18, after which the credit is in the log.
        step(48);
        EXPECT_EQ(prop->getPosition(), target);
        EXPECT_FALSE(prop->isVisible());
        step(18);
        EXPECT_FLOAT_EQ(button(c.kind)->getScaleX(), c.up);
        step(18);
        EXPECT_FLOAT_EQ(button(c.kind)->getScaleX(), c.back);
        EXPECT_EQ(credits(), (std::vector<std::string>{"credit prop " + std::to_string(c.kind)}));
        EXPECT_TRUE(heard(std::string("analytics ItemGet ") + c.label));
        EXPECT_EQ(g_nPropNum[c.kind], 3);
        EXPECT_EQ(layer()->getPropNumber(c.kind), 3);
        events();
        // Puts the stock back to the 2 from SetUp; the count is global and outlives the game
        // started for this case.
        g_nPropNum[c.kind] = 2;
    }
}

TEST_F(DropFlightTest, ACreditSurvivesTheButtonOrCounterBeingStoppedMidBump) {
    start(1);
    attachProp(10, 1);
    attachGold(12, 4);
    ASSERT_TRUE(board()->propChangeAndOperator(10, 0));
    ASSERT_TRUE(board()->propChangeAndOperator(12, 0));
    // The button bumps from 48 to 84 frames after take-off, so frame 60 lies within the bump if
    // the prop takes off in the first 12 frames. Likewise the gold bump, 90 to 126 frames after
    // take-off, covers frame 120 for a take-off in the first 30.
    step(60);
    // A prop guide opened meanwhile stops every action of the button, as the shop's refresh may reset labels.
    button(1)->stopAllActions();
    step(60);
    layer()->getGlodLabel()->stopAllActions();
    step(60);
    std::vector<std::string> got = credits();
    std::sort(got.begin(), got.end());
    // The exact list shows both that no credit was lost with the stopped bump and that none was
    // given twice.
    EXPECT_EQ(got, (std::vector<std::string>{"credit gold 4", "credit prop 1"}));
}

TEST_F(DropFlightTest, ATimeDropAddsThreeSecondsWhateverItsValueWithoutFlying) {
    start(3);
    auto* timed = dynamic_cast<AgainstTimeLayer*>(layer());
    ASSERT_NE(timed, nullptr);
    // Half full leaves room for the added time to show, where a full clock could hide it.
    timed->getProgressTime()->setPercentage(50.f);
    attachTime(10, 5);
    ASSERT_TRUE(board()->propChangeAndOperator(10, 0));
    for (int frame = 0; frame < 60 && credits().empty(); ++frame) {
        step();
    }
    EXPECT_EQ(credits(), (std::vector<std::string>{"credit time 3"}));
    EXPECT_TRUE(flying().empty()) << "time does not fly";
    // Three seconds are 5 points, so the full clock is 60 s. The loop above runs for at most 60
    // frames, in which the clock can lose about 1.7 points; the tolerance of 1.8 covers that.
    EXPECT_NEAR(timed->getClockPercent(), 55.f, 0.03f * 60);
}

TEST_F(DropFlightTest, AFrozenLayerHoldsTheFlightAndThawingLetsItArrive) {
    start(1);
    attachGold(10, 2);
    ASSERT_TRUE(board()->propChangeAndOperator(10, 0));
    ASSERT_TRUE(untilFlying());
    layer()->pauseAllSprite();
    // Far longer than the 126 frames that flight and bump need together, so a drop that kept
    // moving would have been credited by now.
    step(300);
    EXPECT_TRUE(credits().empty());
    layer()->resumeAllSprite();
    // Just above those 126 frames: the flight goes on from where it was held.
    step(130);
    EXPECT_EQ(credits(), (std::vector<std::string>{"credit gold 2"}));
}

TEST_F(DropFlightTest, ADropStillFlyingWhenTheSceneIsLeftIsCreditedThere) {
    start(1);
    attachGold(10, 6);
    attachProp(10, 3);
    ASSERT_TRUE(board()->propChangeAndOperator(10, 0));
    ASSERT_TRUE(untilFlying());
    layer()->pauseAllSprite(); // as the pause dialog does, before its home button leaves the game
    // Starts through the session and not through this class's start(), which would empty the log
    // and lose the credits given while the old scene is left.
    ASSERT_TRUE(m_session->start(1, 5));
    EXPECT_EQ(g_nGoldNum, 126);
    EXPECT_EQ(g_nPropNum[3], 3);
    std::vector<std::string> got = credits();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"credit gold 6", "credit prop 3"}));
}

} // namespace
