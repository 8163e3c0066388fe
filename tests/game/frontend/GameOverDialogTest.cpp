// The game-over dialog on a real play scene: what it stores as it opens, its drawn buttons, the share of
// players beaten read from a rank answer, and the share text.
#include "PauseFixture.h"
#include "board/JewelMatrixOper.h"
#include "engine/ActionManager.hpp"
#include "engine/Director.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "engine/TextureCache.hpp"
#include "frontend/GameDialogs.h"
#include "frontend/GameOverLayer.h"
#include "persistence/FigureManager.h"
#include "persistence/GlobalCounters.h"
#include "persistence/SaveFileManager.h"
#include "play/MyLabel.h"
#include "play/PlayUI.h"

namespace {

using GameOverTest = PauseTest;

// The dialog's buttons are parts of one drawn picture, so they are pressed by position. All three
// points share the height 483, so sliding a touch to y 700 leaves the button it began on.
constexpr engine::Point kOverHome{166.5f, 483.f};
constexpr engine::Point kOverReplay{355.5f, 483.f};
constexpr engine::Point kOverShare{545.5f, 483.f};

engine::Director* director() {
    return engine::Director::getInstance();
}

// Looks the dialog up by tag 2 on each call, so it follows a change of scene. A missing scene, a
// missing node or a node of another type gives null.
GameOverLayer* gameOverDialog() {
    engine::Scene* scene = director()->getRunningScene();
    return scene != nullptr ? dynamic_cast<GameOverLayer*>(scene->getChildByTag(2)) : nullptr;
}

// Counts over all the children, because a lookup by tag returns one node and would not reveal a
// second dialog stacked on the first. It needs a running scene.
int gameOverDialogCount() {
    int count = 0;
    for (const engine::Node* child : director()->getRunningScene()->getChildren()) {
        count += child->getTag() == 2 ? 1 : 0;
    }
    return count;
}

// Compares texture pointers, not file names: asking the cache for the file has to return the same
// texture object the dialog's sprite already uses.
bool gameOverShows(const std::string& file) {
    GameOverLayer* dialog = gameOverDialog();
    return dialog != nullptr && dialog->getStateSprite() != nullptr &&
           dialog->getStateSprite()->getTexture() == director()->getTextureCache()->addImage(file);
}

// The rows with a result agree with (c1 + 1) * 100 / (c0 + c1 + c2). For 10, 29, 1 that is 3000 /
// 40 = 75, and for 2, 1, 0 it is 200 / 3, cut to 66. In the last row the sum is 6442450941, more
// than a 32-bit int holds, so 33 comes out only with wider arithmetic.
TEST(GameOverPercent, IsTheShareOfPlayersBeatenCutTowardZero) {
    const struct {
        _net_res_mycrank counts;
        int percent;
    } cases[] = {
        {{10, 29, 1}, 75},
        {{0, 0, 1}, 100},
        {{99, 0, 0}, 1},
        {{2, 1, 0}, 66}, // 66.67 is cut, not rounded
        {{0, 0, 0}, -1}, // no player: nothing to show
        {{-1, 3, 0}, -1},
        {{0, 5, 0}, 100}, // more beaten than there are players: never above 100
        {{2147483647, 2147483647, 2147483647}, 33},
    };
    for (const auto& [counts, percent] : cases) {
        EXPECT_EQ(GameOverLayer::beatPercent(counts), percent)
            << counts.c0 << " " << counts.c1 << " " << counts.c2;
    }
}

TEST(GameOverShare, NamesTheScoreInTheSystemLanguage) {
    const std::string chinese = GameOverLayer::shareText(1234, 1);
    EXPECT_NE(chinese.find("1234分"), std::string::npos) << chinese;
    // Searching backwards from position 0 can match only at the very start, so this checks a
    // prefix, while the Chinese text may hold the score anywhere.
    EXPECT_EQ(GameOverLayer::shareText(1234, 0).rfind("I got 1234 ", 0), 0u);
}

TEST_F(GameOverTest, OpeningStoresTheEndFreezesTheBoardAndShowsTheResult) {
    startScored(1);
    backKey(); // a saved game first, which the end of the game empties
    ASSERT_TRUE(SaveFileManager::getInstance()->isFileExist(1));
    // The back key opened the pause dialog, so it has to be closed again before the game can end.
    // It goes away a frame after the touch, hence the step.
    touchBegan(kContinue);
    touchEnded(kContinue);
    step();
    const int score = layer()->getScoreLabel()->getString();
    ASSERT_GT(score, 0);

    // The end is asked for three times, twice through the layer and once straight through the
    // dialogs, so both routes are covered by the count of one.
    layer()->gameOver();
    layer()->gameOver();
    PlayUI* play = layer();
    gameDialogs().openGameOverDialog(play, score, 1, 1);
    EXPECT_EQ(gameOverDialogCount(), 1) << "two game-over dialogs never stack";
    EXPECT_FALSE(SaveFileManager::getInstance()->isFileExist(1));
    EXPECT_TRUE(director()->getActionManager()->isTargetPaused(play));

    step(4 * 60);
    GameOverLayer* dialog = gameOverDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getScore(), score);
    ASSERT_NE(dialog->getBeatLabel(), nullptr);
    // The qualified call reads the label's text; the unqualified getString on the score label
    // above yields a number.
    EXPECT_EQ(dialog->getBeatLabel()->engine::Label::getString(), "---"); // no server answered
    EXPECT_EQ(g_nMaxScore, score);
}

TEST_F(GameOverTest, SlidingOffHomeDoesNothingAndReplayStartsTheModeAgain) {
    startScored(3);
    layer()->gameOver();
    step(4 * 60);
    ASSERT_NE(gameOverDialog(), nullptr);
    engine::Scene* before = director()->getRunningScene();

    touchBegan(kOverHome);
    EXPECT_TRUE(gameOverShows("deadui/homedn.png"));
    // Leaving the button brings the unpressed picture back at once, and the touch that ends out
    // there must not run home, so the scene stays the same.
    touchMoved({kOverHome.x, 700.f});
    EXPECT_TRUE(gameOverShows("deadui/option.png"));
    touchEnded({kOverHome.x, 700.f});
    step();
    EXPECT_EQ(director()->getRunningScene(), before);

    touchBegan(kOverReplay);
    EXPECT_TRUE(gameOverShows("deadui/replaydn.png"));
    touchEnded(kOverReplay);
    step();
    engine::Scene* after = director()->getRunningScene();
    ASSERT_NE(after, before);
    auto* play = dynamic_cast<PlayUI*>(after->getChildByTag(0));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getJewelMatrixOper()->getCaterogyID(), 3);
    EXPECT_TRUE(play->isNewGame());
    // The dialog belonged to the replaced scene; finding one here would mean the new game starts
    // already covered.
    EXPECT_EQ(after->getChildByTag(2), nullptr);
}

TEST_F(GameOverTest, ShareRunsOnceAndALaterTouchOutsideTheButtonsDoesNotShareAgain) {
    std::vector<std::string> shared;
    // The handler writes into a local vector through a reference, while the manager holding it is
    // a singleton that outlives the test.
    FigureManager::getInstance()->setShareHandler(
        [&shared](const std::string& text) { shared.push_back(text); });
    startScored(2);
    const int score = layer()->getScoreLabel()->getString();
    layer()->gameOver();
    step(4 * 60);
    tapAt(kOverShare);
    // This tap begins and ends away from the buttons. If the earlier share press were still
    // remembered, its end would run share a second time.
    tapAt({360.f, 1000.f});
    // Cleared before the assertions, since a failing ASSERT returns at once and would leave the
    // handler pointing at a dead vector.
    FigureManager::getInstance()->setShareHandler({});
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_NE(shared[0].find(std::to_string(score)), std::string::npos) << shared[0];
    EXPECT_TRUE(gameOverShows("deadui/option.png"));
}

} // namespace
