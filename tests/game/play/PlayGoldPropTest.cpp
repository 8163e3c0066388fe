// The gold counter and the prop bar: where they stand, crediting gold, counting props up and down, the
// shop's refresh, and what a press on a prop button does and refuses.
#include "PlayFixture.h"
#include "board/JewelMatrixOper.h"
#include "engine/ActionManager.hpp"
#include "engine/Actions.hpp"
#include "engine/Button.hpp"
#include "engine/Director.hpp"
#include "engine/Image.hpp"
#include "engine/Label.hpp"
#include "engine/Layout.hpp"
#include "engine/Sprite.hpp"
#include "engine/Texture.hpp"
#include "engine/TextureCache.hpp"
#include "frontend/PropGuide.h"
#include "persistence/CounterLimits.h"
#include "persistence/GlobalCounters.h"
#include "play/MyLabel.h"
#include "play/PlayUI.h"

#include <algorithm>

namespace {

// The index is the prop kind, which is also the button's child tag in the bar and its place in
// g_nPropNum. All three orders have to stay the same.
constexpr const char* kButtons[4] = {"playui/propbtn/elimiteone.png", "playui/propbtn/elimiterowcol.png",
                                     "playui/propbtn/elimitecross.png", "playui/propbtn/rearrange.png"};

// Starts a test with 120 gold and three props of each kind. These counters are globals that
// outlive a test, so TearDown zeroes them to keep one test's purchases and uses out of the next.
class GoldPropTest : public PlayTest {
protected:
    void SetUp() override {
        // The base goes first because it resets the director whose texture cache is filled below.
        // The pictures have to be in the cache before a test calls start(), which is when the bar
        // is laid out.
        PlayTest::SetUp();
        // The bar's layout follows the button picture's width: give the buttons the generated size.
        engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
        for (const char* name : kButtons) {
            cache->addTexture(engine::Texture::create(engine::Image(96, 100, 0xff8080ffu), name), name);
        }
        g_nGoldNum = 120;
        std::fill(std::begin(g_nPropNum), std::end(g_nPropNum), 3);
    }
    void TearDown() override {
        // The session first: a guide still open gives its prop back as its scene goes.
        PlayTest::TearDown();
        g_nGoldNum = 0;
        std::fill(std::begin(g_nPropNum), std::end(g_nPropNum), 0);
    }

    engine::Node* button(int kind) { return layer()->getLayoutProp()->getChildByTag(kind); }
    // A button's position is in the bar's own space, so the bar does the conversion and the result
    // can be used as a touch point.
    engine::Point buttonOnCanvas(int kind) {
        return layer()->getLayoutProp()->convertToWorldSpace(button(kind)->getPosition());
    }
    // Null when nothing has tag 11 and also when the child there is not a PropGuide, so a null
    // result means that no guide is open.
    PropGuide* guide() { return dynamic_cast<PropGuide*>(layer()->getChildByTag(11)); }
    // Counts running actions of whatever sort on the button, so it tells that the button is
    // animated, not which animation it is.
    bool pulsing(int kind) {
        return engine::Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(
                   button(kind)) > 0;
    }
    void press(int kind) {
        touchBegan(buttonOnCanvas(kind));
        touchEnded(buttonOnCanvas(kind));
    }
    // Takes the log and leaves it empty. Tests also call it with the result dropped, so that
    // sounds made by start() are not mistaken for those of a press.
    std::vector<std::string> events() { return m_session->events().take(); }
};

TEST_F(GoldPropTest, TheBarAndTheGoldCounterStandWhereTheModeSaysWithTheCountsOwned) {
    // Four different counts, one of them zero and one with two digits, so that a badge reading the
    // wrong kind's counter is noticed.
    g_nPropNum[0] = 0;
    g_nPropNum[1] = 7;
    g_nPropNum[2] = 12;
    g_nPropNum[3] = 1;
    // The gaps between buttons are 80, 70 and 70: 80 + 96 + 80 = 256, then 256 + 96 + 70 = 422,
    // then 422 + 96 + 70 = 588. Another picture width would move the last three buttons but not
    // the first.
    struct Button {
        engine::Point pos;
        float scale;
        engine::Point badge;
        float badgeScale;
        engine::Point icon;
    };
    // Each button follows the one before: its x plus the 96-wide picture plus a gap.
    const Button buttons[4] = {
        {{80.f, 80.f}, 0.9f, {13.f, 89.f}, 1.f, {100.f, 15.f}},
        {{256.f, 88.f}, 0.9f, {13.f, 79.f}, 1.f, {248.f, 15.f}},
        {{422.f, 78.f}, 0.9f, {13.f, 89.f}, 1.f, {422.f, 15.f}},
        {{588.f, 78.f}, 1.f, {13.f, 89.f}, 0.9f, {588.f, 15.f}},
    };
    const char* icons[4] = {"playui/propbtn/hammer.png", "playui/propbtn/bomb.png",
                            "playui/propbtn/cross.png", "playui/propbtn/chongp.png"};
    // Both modes share the button table above, since those positions are relative to the bar.
    // Between the modes the bar moves up by 79 and the gold by 52.
    const struct {
        int mode;
        engine::Point bar;
        engine::Point gold;
    } modes[] = {{1, {362.5f, 931.5f}, {569.f, 1059.f}}, {2, {362.5f, 1010.5f}, {569.f, 1111.f}}};
    engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        ASSERT_TRUE(m_session->start(m.mode, 3));
        engine::Layout* bar = layer()->getLayoutProp();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getPosition(), m.bar);
        EXPECT_EQ(bar->getContentSize(), engine::Size(693.f, 141.f));
        EXPECT_EQ(bar->getAnchorPoint(), engine::Point(0.5f, 0.5f));
        EXPECT_EQ(bar->getLocalZOrder(), 3);
        for (int kind = 0; kind < 4; ++kind) {
            SCOPED_TRACE(kind);
            const Button& b = buttons[kind];
            auto* btn = dynamic_cast<engine::Button*>(button(kind));
            ASSERT_NE(btn, nullptr);
            EXPECT_EQ(btn->getPosition(), b.pos);
            EXPECT_FLOAT_EQ(btn->getScaleX(), b.scale);
            EXPECT_EQ(btn->getLocalZOrder(), 3);
            EXPECT_EQ(btn->getNormalSprite()->getTexture(), cache->addImage(kButtons[kind]));
            // The badge path: button, its first child of the game's, that child's first child.
            engine::Node* badge = layer()->getPropNumLabel(kind)->getParent();
            EXPECT_EQ(badge->getParent(), btn);
            EXPECT_EQ(badge->getPosition(), b.badge);
            EXPECT_FLOAT_EQ(badge->getScaleX(), b.badgeScale);
            EXPECT_EQ(layer()->getPropNumLabel(kind)->getPosition(), engine::Point(19.f, 26.f));
            EXPECT_EQ(layer()->getPropNumber(kind), g_nPropNum[kind]);
            // The icons are found by their picture rather than by a tag. This compares texture
            // pointers, so it relies on addImage returning the same texture for a name as the
            // scene got.
            const auto icon =
                std::find_if(bar->getChildren().begin(), bar->getChildren().end(), [&](auto* n) {
                    auto* s = dynamic_cast<engine::Sprite*>(n);
                    return s != nullptr && s->getTexture() == cache->addImage(icons[kind]);
                });
            ASSERT_NE(icon, bar->getChildren().end());
            EXPECT_EQ((*icon)->getPosition(), b.icon);
        }
        EXPECT_EQ(layer()->getGlodSprite()->getPosition(), m.gold);
        EXPECT_EQ(layer()->getGlodSprite()->getAnchorPoint(), engine::Point(1.f, 0.5f));
        // The gold picture is anchored at the middle of its right edge, so this offset is the gap
        // between picture and number: in mode 1 the label stands at 569 + 10 = 579.
        EXPECT_EQ(layer()->getGlodLabel()->getPosition(), m.gold + engine::Point(10.f, 0.f));
        EXPECT_EQ(layer()->getGlodLabel()->getString(), "120");
        EXPECT_FALSE(layer()->getShieldPropBtn());
    }
}

TEST_F(GoldPropTest, GoldIsCreditedToWhatThePlayerOwnsAndShownWithAPlus) {
    ASSERT_TRUE(m_session->start(1, 3));
    layer()->setGoldValue(7);
    EXPECT_EQ(g_nGoldNum, 127);
    // The label shows the new total behind the plus, 120 + 7, and not the amount credited.
    EXPECT_EQ(layer()->getGlodLabel()->getString(), "+127");
    // The shop changed the gold while the label still shows the old total: the credit keeps that change.
    g_nGoldNum = 40;
    layer()->setGoldValue(5);
    // 40 + 5 = 45. Adding to the 127 still on the label would give 132 and undo the shop's change.
    EXPECT_EQ(g_nGoldNum, 45);
    EXPECT_EQ(layer()->getGlodLabel()->getString(), "+45");
    // Two below the limit, so a credit of 10 would overshoot it by 8 without the clamp.
    g_nGoldNum = kMaxGoldNum - 2;
    layer()->setGoldValue(10);
    EXPECT_EQ(g_nGoldNum, kMaxGoldNum) << "the total saturates";
}

TEST_F(GoldPropTest, PropCountsMoveTogetherOnTheBadgeAndInTheCounterAndRefuseOtherKinds) {
    ASSERT_TRUE(m_session->start(1, 3));
    layer()->addPropNumber(2);
    layer()->subPropNumber(0);
    EXPECT_EQ(g_nPropNum[2], 4);
    EXPECT_EQ(layer()->getPropNumber(2), 4);
    EXPECT_EQ(g_nPropNum[0], 2);
    EXPECT_EQ(layer()->getPropNumber(0), 2);
    // Five subtractions from a count of three: the last two find zero and have to change neither
    // the counter nor the badge.
    for (int i = 0; i < 5; ++i) {
        layer()->subPropNumber(1);
    }
    EXPECT_EQ(g_nPropNum[1], 0) << "a count never goes below zero";
    EXPECT_EQ(layer()->getPropNumber(1), 0);
    // Valid kinds are 0 to 3. The values just outside both ends and one far away have to be
    // refused before they are used as an index, because the counters are a plain array.
    for (int kind : {-1, 4, 1000}) {
        SCOPED_TRACE(kind);
        layer()->addPropNumber(kind);
        layer()->subPropNumber(kind);
        EXPECT_EQ(layer()->getPropNumber(kind), -1);
        EXPECT_EQ(layer()->getPropNumLabel(kind), nullptr);
    }
    EXPECT_EQ(g_nPropNum[3], 3) << "nothing else moved";
    // Writing the global leaves the badge behind at 3, so only the counter is compared after this
    // addition at the limit.
    g_nPropNum[3] = kMaxPropNum;
    layer()->addPropNumber(3);
    EXPECT_EQ(g_nPropNum[3], kMaxPropNum);
}

TEST_F(GoldPropTest, TheShopsRefreshShowsTheCountersAsTheyAreNow) {
    ASSERT_TRUE(m_session->start(1, 3));
    // Direct writes to the globals do not reach the labels; updateGoldAndProp() copies them over.
    // Gold then appears without the plus that a credit shows.
    g_nGoldNum = 5;
    g_nPropNum[0] = 9;
    g_nPropNum[3] = 0;
    layer()->updateGoldAndProp();
    EXPECT_EQ(layer()->getGlodLabel()->getString(), "5");
    EXPECT_EQ(layer()->getPropNumber(0), 9);
    EXPECT_EQ(layer()->getPropNumber(3), 0);
}

TEST_F(GoldPropTest, APressOnAnOwnedPropTakesOneAndOpensItsGuideWithTheButtonPulsing) {
    ASSERT_TRUE(m_session->start(1, 3));
    events();
    press(1);
    ASSERT_NE(guide(), nullptr);
    EXPECT_EQ(guide()->getPropKind(), 1);
    EXPECT_EQ(guide()->getLocalZOrder(), 3);
    // The prop is taken when the guide opens, not when it is used: 3 - 1 = 2, in the counter and
    // on the badge alike.
    EXPECT_EQ(g_nPropNum[1], 2);
    EXPECT_EQ(layer()->getPropNumber(1), 2);
    EXPECT_TRUE(layer()->getPropBtnDown());
    EXPECT_TRUE(pulsing(1));
    // Thirty steps of 1/60 s make half a second, in which the button grows from its resting scale
    // of 0.9.
    step(30);
    EXPECT_FLOAT_EQ(button(1)->getScaleX(), 1.f) << "half a second up to 1.0";
    step(30);
    EXPECT_FLOAT_EQ(button(1)->getScaleX(), 0.8f) << "then down to 0.8";
    const std::vector<std::string> heard = events();
    EXPECT_NE(std::find(heard.begin(), heard.end(), "sound sound/clickbtn1.mp3"), heard.end());
}

TEST_F(GoldPropTest, APressThatMayNotUseAPropTakesNothing) {
    struct Case {
        const char* name;
        int owned;
        bool moving;
        bool shield;
        bool sound; // the button sound still plays
        bool shieldAfter;
    };
    // Each row has one reason to refuse. With none owned the click is still heard, so the count is
    // looked at after the sound starts, while a moving board or a raised shield stops the press
    // before it. The shield is down after the press it blocks.
    const Case cases[] = {
        {"none owned", 0, false, false, true, false},
        {"board moving", 3, true, false, false, false},
        {"shield raised", 3, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_session->start(1, 3));
        g_nPropNum[0] = c.owned;
        layer()->updateGoldAndProp();
        layer()->setShieldPropBtn(c.shield);
        board()->setStaticMatrix(!c.moving);
        events();
        // The checks come before the touch ends, because a press acts on its start.
        touchBegan(buttonOnCanvas(0));
        EXPECT_EQ(guide(), nullptr);
        EXPECT_EQ(g_nPropNum[0], c.owned);
        EXPECT_EQ(layer()->getPropNumber(0), c.owned);
        EXPECT_FALSE(pulsing(0));
        EXPECT_FALSE(layer()->getPropBtnDown());
        EXPECT_EQ(layer()->getShieldPropBtn(), c.shieldAfter);
        const std::vector<std::string> heard = events();
        EXPECT_EQ(std::find(heard.begin(), heard.end(), "sound sound/clickbtn1.mp3") != heard.end(), c.sound);
        touchEnded(buttonOnCanvas(0));
        // Undoes the forced flag, so that a board marked as moving does not carry over into the
        // next row.
        board()->setStaticMatrix(true);
    }
}

TEST_F(GoldPropTest, OnlyTheStartOfATouchUsesAPropAndAnOverGameTakesNone) {
    ASSERT_TRUE(m_session->start(1, 3));
    // The handler is called directly with three props owned and the board playable, which leaves
    // the event type as the one reason to refuse.
    layer()->touchPropBtn(button(2), engine::TouchEvent::Ended);
    layer()->touchPropBtn(button(2), engine::TouchEvent::Moved);
    EXPECT_EQ(guide(), nullptr);
    EXPECT_EQ(g_nPropNum[2], 3);
    layer()->gameOver();
    press(2);
    EXPECT_EQ(guide(), nullptr);
    EXPECT_EQ(g_nPropNum[2], 3);
}

} // namespace
