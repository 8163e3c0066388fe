// The prop guide: a press on a prop button opens it; one touch uses the prop on a cell or gives it back;
// the reshuffle asks OK or cancel; the pulse stops, the shield follows how the guide closed, and the
// counters on the badge, in memory and in the database agree.
#include "frontend/PropGuide.h"

#include "BoardText.h"
#include "PauseFixture.h"
#include "board/JewelMatrixOper.h"
#include "engine/ActionManager.hpp"
#include "engine/Button.hpp"
#include "engine/ClippingNode.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Layout.hpp"
#include "engine/Sprite.hpp"
#include "engine/TextureCache.hpp"
#include "persistence/FigureManager.h"
#include "persistence/GlobalCounters.h"
#include "play/PlayUI.h"

#include <algorithm>

namespace {

// Drives the prop guide by taps on a real play scene, then compares the guide node, the number on
// the badge, the global counter and the event log. A press on a prop button takes one prop and
// opens the guide as a child of the play layer; the next touch either uses the prop or gives it
// back. Closing by a touch leaves a shield up that swallows one later press, so tests that open
// several guides must spend or clear it in between. The fixture loads the counters before it
// starts the game and empties the event log afterwards.
class PropGuideTest : public PauseTest {
protected:
    void SetUp() override {
        PauseTest::SetUp();
        FigureManager::getInstance()->loadCounters();
        ASSERT_TRUE(m_session->start(1, 7));
        m_session->events().take();
    }

    engine::Node* button(int kind) { return layer()->getLayoutProp()->getChildByTag(kind); }
    engine::Point buttonOnCanvas(int kind) {
        return layer()->getLayoutProp()->convertToWorldSpace(button(kind)->getPosition());
    }
    // Null both when no child has the tag and when that child is of another type, so null serves
    // as the sign of a closed guide.
    PropGuide* guide() { return dynamic_cast<PropGuide*>(layer()->getChildByTag(11)); }
    void press(int kind) { tapAt(buttonOnCanvas(kind)); }
    bool pulsing(int kind) {
        return engine::Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(
                   button(kind)) > 0;
    }
    // Searches the lines logged since the last take(), so a test empties the log just before the
    // step it wants to judge.
    bool heard(const std::string& line) {
        const std::vector<std::string>& lines = m_session->events().pending();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // The button of a guide of the reshuffle, on the canvas.
    engine::Point guideButton(int tag) { return guide()->getChildByTag(tag)->getPosition(); }
    // Counts on the badge, in memory and in the database, which must agree.
    void expectCount(int kind, int count) {
        // The badge is compared with the global counter here; the stored numbers are read in the
        // restart test, after save().
        EXPECT_EQ(layer()->getPropNumber(kind), count);
        EXPECT_EQ(g_nPropNum[kind], count);
    }

    // On the canvas but outside the board, so a guide of whatever kind closes here without using
    // its prop.
    static constexpr engine::Point kOffBoard{360.f, 100.f};
    // Indexed by prop kind; the word ends the analytics line that is logged when a prop is used.
    static constexpr const char* kLabels[4] = {"cuizi", "zhadan", "shizizha", "chongpai"};
};

TEST_F(PropGuideTest, AHammerBombOrCrossBombActsOnTheTouchedCellAndTheButtonComesToRest) {
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        const int before = g_nPropNum[kind];
        press(kind);
        ASSERT_NE(guide(), nullptr);
        m_session->events().take();
        // Cells count from 0 at the bottom left, eight to a row: 27 = 3 * 8 + 3 is the fourth
        // column of the fourth row from the bottom.
        tapAt(m_session->cellCentreOnCanvas(27));
        EXPECT_EQ(guide(), nullptr) << "closed inside the touch";
        EXPECT_TRUE(heard("analytics ItemUse " + std::string(kLabels[kind])));
        EXPECT_FALSE(m_session->board()->getStaticMatrix()) << "the board works on the prop";
        // The prop was already taken when the guide opened, so using it must not take a second
        // one.
        expectCount(kind, before - 1);
        EXPECT_FALSE(pulsing(kind));
        EXPECT_FLOAT_EQ(button(kind)->getScaleX(), 0.9f);
        EXPECT_TRUE(layer()->getShieldPropBtn()) << "closed by a touch";
        // The board has to be at rest first, or a busy board could be the reason why the next
        // press opens nothing.
        ASSERT_TRUE(m_session->runUntilStill());
        // The shield swallows the next press on a prop button, once.
        press(kind);
        EXPECT_EQ(guide(), nullptr);
        // The swallowed press has lowered the shield again, so the next kind starts without it.
        EXPECT_FALSE(layer()->getShieldPropBtn());
        expectCount(kind, before - 1);
    }
}

TEST_F(PropGuideTest, ATouchOffTheBoardGivesThePropBackWhateverItsKind) {
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        const int before = g_nPropNum[kind];
        press(kind);
        // The count falls on the press itself, before a target is chosen; the touch off the board
        // then has to restore it.
        expectCount(kind, before - 1);
        m_session->events().take();
        tapAt(kOffBoard);
        EXPECT_EQ(guide(), nullptr);
        expectCount(kind, before);
        EXPECT_FALSE(heard("analytics ItemUse " + std::string(kLabels[kind])));
        EXPECT_TRUE(m_session->board()->getStaticMatrix());
        EXPECT_FLOAT_EQ(button(kind)->getScaleX(), 0.9f);
        EXPECT_TRUE(layer()->getShieldPropBtn());
        // Lowered by hand, or the press for the next kind would be swallowed and open no guide.
        layer()->setShieldPropBtn(false);
    }
}

TEST_F(PropGuideTest, TheReshuffleAsksOkOrCancelAndATouchOnTheBoardGivesItBack) {
    const std::vector<std::string> before = boardRows(*m_session->board());
    struct Case {
        const char* name;
        bool ok;
        bool onBoard; // a touch on the board rather than a button
        int countAfter;
        bool shieldAfter;
    };
    // The order matters: the first two cases give the prop back and keep the count at 3 and the
    // board as it was, while OK comes last because it spends a prop and changes the board for
    // good.
    const Case cases[] = {
        {"cancel", false, false, 3, false},
        {"touch on the board", false, true, 3, true},
        {"ok", true, false, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        press(3);
        ASSERT_NE(guide(), nullptr);
        m_session->events().take();
        if (c.onBoard) {
            tapAt(m_session->cellCentreOnCanvas(27));
            EXPECT_EQ(guide(), nullptr);
        } else {
            // Tag 1 is the OK button and tag 2 is cancel.
            tapAt(guideButton(c.ok ? 1 : 2));
            // The tap only sets this flag; the guide is still there until the next frame reads it,
            // which is why a step follows.
            EXPECT_TRUE(guide()->getRearrangeBtnDn());
            EXPECT_NE(guide(), nullptr) << "a button closes the guide on the next frame";
            step();
            EXPECT_EQ(guide(), nullptr);
        }
        expectCount(3, c.countAfter);
        EXPECT_EQ(heard("analytics ItemUse chongpai"), c.ok);
        EXPECT_EQ(heard("bomb sound/rearrange.mp3"), c.ok);
        // Only the touch on the board leaves the shield up; OK and cancel leave it down.
        EXPECT_EQ(layer()->getShieldPropBtn(), c.shieldAfter);
        EXPECT_FALSE(pulsing(3));
        EXPECT_FLOAT_EQ(button(3)->getScaleX(), 0.9f);
        ASSERT_TRUE(m_session->runUntilStill());
        if (!c.ok) {
            EXPECT_EQ(boardRows(*m_session->board()), before) << "nothing reshuffled";
        }
        layer()->setShieldPropBtn(false);
    }
    // OK was the last case, so the rows must now differ from those noted at the start.
    EXPECT_NE(boardRows(*m_session->board()), before);
}

TEST_F(PropGuideTest, TheSpotlightLeavesTheChosenButtonAndTheBoardUndimmed) {
    const char* texts[4] = {"playui/propbtn/hamrtext.png", "playui/propbtn/rowcoltext.png",
                            "playui/propbtn/crosstext.png", "playui/propbtn/chongptext.png"};
    const char* icons[4] = {"playui/propbtn/elimiteone.png", "playui/propbtn/elimiterowcol.png",
                            "playui/propbtn/elimitecross.png", "playui/propbtn/rearrange.png"};
    // How far the hole lies from the button's centre, by kind: for kind 0 it is 8 units to the
    // right and 12 below.
    const engine::Point offsets[4] = {{8.f, -12.f}, {-7.f, -20.f}, {0.f, -10.f}, {0.f, -10.f}};
    engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        press(kind);
        PropGuide* open = guide();
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->getFileSrc(), icons[kind]);
        EXPECT_EQ(open->getOpacity(), 0) << "the layer itself is transparent";
        engine::ClippingNode* clipping = nullptr;
        engine::Sprite* text = nullptr;
        int buttons = 0;
        // Sorts the guide's children by type. The explanation is told from other sprites by its
        // texture, which relies on the cache returning the same texture object for the same file.
        for (engine::Node* child : open->getChildren()) {
            if (auto* c = dynamic_cast<engine::ClippingNode*>(child)) {
                clipping = c;
            } else if (auto* s = dynamic_cast<engine::Sprite*>(child);
                       s && s->getTexture() == cache->addImage(texts[kind])) {
                text = s;
            } else if (dynamic_cast<engine::Button*>(child) != nullptr) {
                ++buttons;
            }
        }
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getPosition(), engine::Point(360.f, 1123.f));
        EXPECT_EQ(text->getLocalZOrder(), 4);
        EXPECT_EQ(buttons, kind == 3 ? 2 : 0);
        if (kind == 3) {
            EXPECT_EQ(guideButton(1), engine::Point(298.f, 1033.f));
            EXPECT_EQ(guideButton(2), engine::Point(417.f, 1033.f));
        }
        ASSERT_NE(clipping, nullptr);
        // Inverted, the stencil marks where the dimming is left out, so its children are the
        // holes.
        EXPECT_TRUE(clipping->isInverted());
        EXPECT_FLOAT_EQ(clipping->getAlphaThreshold(), 0.05f);
        const std::vector<engine::Node*>& holes = clipping->getStencil()->getChildren();
        ASSERT_EQ(holes.size(), 2u);
        engine::Layout* bar = layer()->getLayoutProp();
        // The button's position counts from the bar's lower left corner and the bar's own position
        // is its centre, so half the bar's size is subtracted before the offset is added.
        EXPECT_EQ(holes[0]->getPosition(), bar->getPosition() + button(kind)->getPosition() -
                                               bar->getContentSize().centre() + offsets[kind]);
        engine::Layout* board = layer()->getBkLayerout();
        EXPECT_EQ(holes[1]->getPosition(), board->getPosition());
        // The bounding box includes the node's scale, so this compares the area the hole really
        // covers.
        EXPECT_FLOAT_EQ(holes[1]->getBoundingBox().size.width, board->getContentSize().width);
        EXPECT_FLOAT_EQ(holes[1]->getBoundingBox().size.height, board->getContentSize().height);
        tapAt(kOffBoard);
        layer()->setShieldPropBtn(false);
    }
}

TEST_F(PropGuideTest, TheHammerOnAStoneThatSurvivesUsesThePropAndLeavesTheBoardStill) {
    // Rows are listed from the top, so the stone S2 in the seventh row, third column, is cell 1 *
    // 8 + 2 = 10. No three equal jewels stand in line, so the hammer alone can change the board.
    const std::vector<std::vector<std::string>> rows = {
        {"3", "4", "5", "6", "5", "5", "3", "4"},  {"1", "2", "3", "4", "5", "6", "1", "2"},
        {"5", "6", "1", "2", "3", "4", "5", "6"},  {"3", "4", "5", "6", "1", "2", "3", "4"},
        {"1", "2", "3", "4", "5", "6", "1", "2"},  {"5", "6", "1", "2", "3", "4", "5", "6"},
        {"3", "4", "S2", "6", "1", "2", "3", "4"}, {"1", "2", "3", "4", "5", "6", "2", "2"}};
    ASSERT_EQ(replaceBoard(*m_session->board(), rows), "");
    press(0);
    tapAt(m_session->cellCentreOnCanvas(10));
    // One of three hammers is spent although the stone only drops from S2 to S1.
    expectCount(0, 2);
    EXPECT_TRUE(m_session->board()->getStaticMatrix());
    EXPECT_EQ(cellToken(*m_session->board(), 10), "S1");
}

TEST_F(PropGuideTest, AGuideLeftOpenWithItsSceneGivesThePropBack) {
    press(2);
    expectCount(2, 2);
    // Starting another game replaces the scene while the guide is still open, and no touch has
    // closed it.
    ASSERT_TRUE(m_session->start(1, 8));
    EXPECT_EQ(g_nPropNum[2], 3);
    EXPECT_EQ(layer()->getPropNumber(2), 3);
}

TEST_F(PropGuideTest, TheBadgeTheCounterAndTheDatabaseAgreeAfterAGameAndARestart) {
    press(0);
    tapAt(m_session->cellCentreOnCanvas(27));
    ASSERT_TRUE(m_session->runUntilStill());
    // One hammer was used, 3 - 1 = 2, and one reshuffle is added, 3 + 1 = 4; different numbers
    // show that each kind is stored in its own place.
    layer()->addPropNumber(3);
    layer()->setGoldValue(9);
    m_session->save();
    FigureManager* figures = FigureManager::getInstance();
    EXPECT_EQ(figures->getPropNumber(0), 2);
    EXPECT_EQ(figures->getPropNumber(3), 4);
    EXPECT_EQ(figures->getGoldNumber(), 9);
    // A restart: the counters come from the database again and the continued game shows them.
    std::fill(std::begin(g_nPropNum), std::end(g_nPropNum), 0);
    // With the globals cleared, the right numbers can only come back through loadCounters(), which
    // runs before the game continues.
    g_nGoldNum = 0;
    newSession();
    figures->loadCounters();
    ASSERT_TRUE(m_session->continueGame(1));
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(layer()->getPropNumber(kind), figures->getPropNumber(kind));
        EXPECT_EQ(g_nPropNum[kind], figures->getPropNumber(kind));
    }
    EXPECT_EQ(layer()->getGlodLabel()->getString(), "9") << "the gold the saved game stored";
}

// Runs without the fixture, so the kind must be refused with no game started; -1 and 4 lie just
// outside the valid range.
TEST(PropGuideKinds, AKindOutsideZeroToThreeBuildsNoGuide) {
    for (int kind : {-1, 4, 99}) {
        EXPECT_EQ(PropGuide::create(kind), nullptr) << kind;
    }
}

} // namespace
