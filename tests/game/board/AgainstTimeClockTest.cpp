// Against Time's clock: the drain by frames, the refill by time drops, the end when it is empty, and the
// level kept across leaving and continuing the game.

#include "BoardFixture.h"
#include "board/JewelSprite.h"
#include "board/SmallTimeSprite.h"
#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/RefPtr.hpp"
#include "engine/Scene.hpp"
#include "engine/SettingsStore.hpp"
#include "modes/AgainstTimeLayer.h"

class AgainstTimeClockTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        startGame(3);
    }
    AgainstTimeLayer& clockLayer() { return static_cast<AgainstTimeLayer&>(layer()); }
    float clock() { return clockLayer().getClockPercent(); }
    /// Two taps through the play layer's touch handling, as a player swaps two cells.
    void tapSwap(int a, int b) {
        engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        for (const int tag : {a, b}) {
            const engine::Point at =
                layer().convertToWorldSpace(board().toPlayLayer(board().getCellCentre(tag)));
            dispatcher->dispatchTouchBegan(m_touchId, at);
            dispatcher->dispatchTouchEnded(m_touchId++, at);
        }
    }
    int m_touchId = 0;
};

TEST_F(AgainstTimeClockTest, AFullClockRunsOutAfter3600FramesAndEndsTheGameForGood) {
    setCells({{27, "C"}});
    clockLayer().setTimeProgressUI(100.f);
    step(3599);
    EXPECT_GT(clock(), 0.f);
    EXPECT_NEAR(clock(), 100.f / 3600.f, 0.01f);
    EXPECT_TRUE(layer().isGameRunning());
    step(1);
    EXPECT_EQ(clock(), 0.f);
    EXPECT_FALSE(layer().isGameRunning());

    // Every timer of the layer has stopped: the play time no longer grows.
    const float playTime = layer().getPlayTime();
    step(10);
    EXPECT_EQ(layer().getPlayTime(), playTime);

    // A game that is over takes no more touches: the colour piece's swap would clear a colour.
    setCells({{27, "C"}, {28, "5"}});
    tapSwap(27, 28);
    step(60);
    EXPECT_EQ(token(27), "C");
    EXPECT_TRUE(m_recorder.scores.empty());
}

TEST_F(AgainstTimeClockTest, ATimeDropAddsThreeSecondsOfDrainAndTheBarStopsAtAHundred) {
    const std::pair<float, float> cases[] = {{98.f, 100.f}, {50.f, 55.f}, {0.5f, 5.5f}, {100.f, 100.f}};
    for (const auto& [before, after] : cases) {
        clockLayer().setTimeProgressUI(before);
        clockLayer().addProgressTime(3.f);
        EXPECT_NEAR(clock(), after, 1e-4f) << before;
    }
}

TEST_F(AgainstTimeClockTest, ATimeDropRefillsTheClockWhenItsPieceIsCleared) {
    setCells({{3, "5"}, {11, "5"}, {27, "5"}});
    SmallTimeSprite* drop = SmallTimeSprite::createSprite("againsttime/threetime.png", 4);
    ASSERT_NE(drop, nullptr);
    drop->setTag(1);
    piece(11)->addChild(drop, 10);
    const engine::RefPtr<JewelSprite> carrier(piece(11));
    clockLayer().setTimeProgressUI(40.f);
    ASSERT_TRUE(board().moveAndCheckEliminate(27, 19));
    step(15);
    EXPECT_NEAR(clock(), 40.f - 15.f / 36.f, 0.02f) << "the piece is still bursting";
    step(20);
    // 35 frames of drain, and 3 seconds' worth of refill once the burst is over, whatever the drop's value.
    EXPECT_NEAR(clock(), 40.f - 35.f / 36.f + 5.f, 0.02f);
    EXPECT_EQ(carrier->getParent(), nullptr) << "the drop takes its piece away";
}

TEST_F(AgainstTimeClockTest, TheClockLevelIsKeptWhenTheLayerLeavesAndAContinuedGameResumesIt) {
    clockLayer().setTimeProgressUI(40.f);
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    step(2);
    EXPECT_NEAR(engine::SettingsStore::getInstance().getFloatForKey("fPercentValue", -1.f), 40.f, 0.05f);

    for (const bool newGame : {false, true}) {
        engine::Scene* scene = PlayUI::createScene(3, newGame);
        ASSERT_NE(scene, nullptr);
        m_layer = static_cast<PlayUI*>(scene->getChildByTag(0));
        engine::Director::getInstance()->replaceScene(scene);
        step(1);
        EXPECT_NEAR(clock(), newGame ? 100.f : 40.f, 0.05f) << (newGame ? "a new game" : "a continued game");
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        step(2);
    }
}
