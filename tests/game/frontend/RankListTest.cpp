// The rank list without a ranking server: waiting rows, the tabs, the back button, touches kept from the
// scene beneath.
#include "PauseFixture.h"
#include "engine/Director.hpp"
#include "engine/Layout.hpp"
#include "engine/Scene.hpp"
#include "frontend/CRankListLayer.h"
#include "play/MyLabel.h"
#include "play/PlayUI.h"

namespace {

using RankListTest = PauseTest;

// Lays a rank list over a game at rest and follows it from its waiting state, through a change of
// tab, to its removal by the back button. The tests tap the list at fixed canvas points or hand it
// a result directly, so no answer from a server is needed. The play scene stays beneath, which
// lets them check that touches do not get through.
TEST_F(RankListTest, WaitsWithSevenRowsSwitchesTabsAndClosesOnBack) {
    startScored(1);
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    CRankListLayer* list = CRankListLayer::create(1, 1);
    ASSERT_NE(list, nullptr);
    scene->addChild(list, 2);
    step(3);
    EXPECT_EQ(list->getCurrentTab(), 5);
    EXPECT_FALSE(list->isResultReceived());
    ASSERT_NE(list->getLayoutRankBk(), nullptr);
    ASSERT_EQ(list->getLayoutRankBk()->getChildren().size(), 7u);
    EXPECT_FLOAT_EQ(list->getLayoutRankBk()->getChildren().front()->getPosition().y, 579.f);
    // Seven rows span 579 - 39 = 540 units, which is six gaps of 90 when evenly spaced.
    EXPECT_FLOAT_EQ(list->getLayoutRankBk()->getChildren().back()->getPosition().y, 39.f);
    // The base class getString is named because the label's own version returns a number, as the
    // rank and score checks below use it.
    EXPECT_EQ(list->getMyNameLabel()->engine::Label::getString(), "---");

    // Touches stay with the list.
    tapAt(layer()->getParent()->convertToWorldSpace(engine::Point(360.f, 300.f)));
    EXPECT_FALSE(boardTouched());

    tapAt({475.f, 900.f}); // the total tab
    step();
    EXPECT_EQ(list->getCurrentTab(), 6);
    EXPECT_EQ(list->getLayoutRankBk()->getChildren().size(), 7u);

    tapAt({88.f, 1193.f}); // back
    step();
    // The list was the last child, so the play layer being last again shows that it has gone.
    EXPECT_EQ(scene->getChildren().back()->getName(), "PlayUI");
}

TEST_F(RankListTest, ARowShowsItsRankNameAndScoreAndTheOwnRowFillsTheHeader) {
    startScored(1);
    CRankListLayer* list = CRankListLayer::create(1, 1);
    ASSERT_NE(list, nullptr);
    engine::Director::getInstance()->getRunningScene()->addChild(list, 2);
    step();
    // Zeroed first, so fields not set below hold no stray values.
    _cmd_res_rank own{};
    own.nRank = 12;
    own.nValue = 3400;
    std::snprintf(own.szUserName, sizeof own.szUserName, "%s", "王小明");
    // The character '1', not the number, marks the player's own row, which also fills the header.
    own.cSelf = '1';
    list->showRankResult(own, 100.f);
    EXPECT_EQ(list->getMyNameLabel()->engine::Label::getString(), "王小明");
    EXPECT_EQ(list->getMyRankVLabel()->getString(), 12);
    EXPECT_EQ(list->getMyScoreLabel()->getString(), 3400);
    ASSERT_NE(list->getMyRankNameLabel(), nullptr);
    EXPECT_EQ(list->getMyRankNameLabel()->getString(), "王小明");
}

} // namespace
