// The refill: fall timings, the landing count and sound, the bomb-sound mark and the drops.

#include "BoardFixture.h"
#include "board/CustomSprite.h"
#include "board/JewelKinds.h"
#include "board/JewelSprite.h"
#include "engine/RefPtr.hpp"

#include <cmath>

namespace {

// Fall time and bounce time of a fall over `rows` rows of 86 units.
float fallSeconds(int rows) {
    // A longer fall is faster on average: three rows take 258 / 890, about 0.29 s. One row would
    // take 86 / 630, about 0.14 s, and is raised to 0.2 s.
    return std::max(rows * 86.f / (130.f * rows + 500.f), 0.2f);
}

float bounceSeconds(int rows) {
    return 0.005f * rows + 0.074f;
}

// Gives the first frame at which the time has been reached. The small subtraction absorbs
// rounding: 0.2 s is 12 frames, and a product a hair above 12 would otherwise round up to 13.
int framesUntil(float seconds) {
    return static_cast<int>(std::ceil(seconds * 60.f - 1e-3f));
}

// The drops a piece carries, by engine tag.
std::vector<CustomSprite*> dropsOf(JewelSprite* piece) {
    std::vector<CustomSprite*> drops;
    for (engine::Node* child : piece->getChildren()) {
        if (auto* drop = dynamic_cast<CustomSprite*>(child))
            drops.push_back(drop);
    }
    return drops;
}

} // namespace

TEST_F(BoardTest, AColumnWithThreeEmptyCellsAtTheBottomFallsAndRefillsOnTime) {
    startGame();
    setCells({});
    // The piece at 24 is the lowest one left in column 0. It drops three rows to cell 0, the two
    // above it go to 8 and 16, and the top three cells take new pieces.
    JewelSprite* falling = piece(24);
    const engine::Point start = falling->getPosition();
    emptyCells({0, 8, 16});
    board().setStaticMatrix(false);
    board().fallDownNewJewels();

    EXPECT_EQ(piece(0), falling) << "the grid holds the final arrangement at once";
    EXPECT_EQ(board().getFallDownTags(), (std::vector<int>{40, 48, 56}));
    for (int r = 0; r < 8; ++r)
        EXPECT_TRUE(cellAt(r * 8).moving) << r;
    JewelSprite* arriving = piece(40);
    const engine::Point arrivingStart = arriving->getPosition();
    // Tags from 64 upwards name places above the board: 64, 72 and 80 are the starts for cells 40,
    // 48 and 56, so each new piece also falls three rows.
    EXPECT_EQ(arrivingStart, board().getCellCentre(64))
        << "the lowest new piece starts in the first row above";
    EXPECT_EQ(piece(56)->getPosition(), board().getCellCentre(80));

    const float t = fallSeconds(3);
    EXPECT_NEAR(t, 3 * 86.f / 890.f, 1e-6f);
    const float b = bounceSeconds(3);
    // A piece already on the board waits t; the new ones wait 2t because a piece of their column fell.
    step(framesUntil(t) - 1);
    EXPECT_EQ(falling->getPosition(), start);
    step(1);
    EXPECT_LT(falling->getPositionY(), start.y);
    step(framesUntil(2 * t) - framesUntil(t) - 1);
    EXPECT_EQ(arriving->getPosition(), arrivingStart);
    step(1);
    EXPECT_LT(arriving->getPositionY(), arrivingStart.y);
    step(framesUntil(2 * t + 2 * b) - framesUntil(2 * t));
    EXPECT_NEAR(falling->getPositionY(), board().getCellCentre(0).y, 1e-3f);

    step(framesUntil(3 * t + 2 * b) - framesUntil(2 * t + 2 * b) - 1);
    EXPECT_EQ(m_recorder.count("sound/falldown.wav"), 0);
    // The list of falling cells is kept whole until the last landing and is not shortened piece by
    // piece.
    EXPECT_EQ(board().getFallDownTags().size(), 3u);
    step(1);
    EXPECT_EQ(m_recorder.count("sound/falldown.wav"), 1)
        << "the landing sound plays once, at the last landing";
    EXPECT_NEAR(arriving->getPositionY(), board().getCellCentre(40).y, 1e-3f);
    runUntilStill();
}

TEST_F(BoardTest, ASingleNewPieceWaitsOnlyTAndLiftsTheBombMarkAtOnce) {
    startGame();
    setCells({});
    // Cell 63 is the top of its column, so no older piece has to fall first and the wait is t
    // instead of 2t.
    emptyCells({63});
    SoundManager::getInstance()->setBombEffect(true);
    board().setStaticMatrix(false);
    board().fallDownNewJewels();
    EXPECT_FALSE(SoundManager::getInstance()->getBombEffect());
    JewelSprite* arriving = piece(63);
    const engine::Point start = arriving->getPosition();
    const float t = fallSeconds(1);
    EXPECT_FLOAT_EQ(t, 0.2f) << "raised to 0.2 s";
    step(framesUntil(t));
    EXPECT_NEAR(arriving->getPositionY(), start.y, 1e-3f);
    // The wait is exactly 12 frames here, so at frame 12 the fall has run for no time yet and
    // movement first shows at frame 13.
    step(1);
    EXPECT_LT(arriving->getPositionY(), start.y);
    step(framesUntil(2 * t + 2 * bounceSeconds(1)) - framesUntil(t) - 1);
    EXPECT_EQ(m_recorder.count("sound/falldown.wav"), 1);
    runUntilStill();
}

TEST_F(BoardTest, TheRefillWaitsAfterADetonationButNotAfterAPlainLine) {
    startGame();
    // A vertical line whose bottom piece is a row piece.
    setCells({{3, "5h"}, {11, "5"}, {27, "5"}});
    ASSERT_TRUE(swapAndSlide(27, 19));
    ASSERT_EQ(m_recorder.scores.size(), 1u);
    // The swap completes 3, 11 and 19. The row piece at 3 clears its 8 cells, and 11 and 19 bring
    // the total to 10.
    EXPECT_EQ(m_recorder.scores[0].count, 10) << "the row and the rest of the line count for the line";
    EXPECT_TRUE(board().getFallDownTags().empty());
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(cellAt(c).kind, kCellEmpty) << c;
    step(17);
    EXPECT_TRUE(board().getFallDownTags().empty());
    EXPECT_EQ(cellAt(0).kind, kCellEmpty);
    step(1);
    EXPECT_FALSE(board().getFallDownTags().empty()) << "0.3 s after the clearing";
    EXPECT_NE(cellAt(0).kind, kCellEmpty);
    EXPECT_FALSE(board().getPause());
    runUntilStill();
}

TEST_F(BoardTest, DropsRideOnTheFirstNewPieceOnceTheirCounterIsDue) {
    startGame();
    setCells({{0, "5"}, {1, "5"}, {10, "5"}});
    // The three removed pieces take these counters to 92, 202 and 352, so all three drops fall due
    // in the same refill.
    board().setLessTotalElimit(89);
    board().setMoreTotalElimit(199);
    board().setPropTotalElimit(349);
    ASSERT_TRUE(swapAndSlide(10, 2));
    // Three pieces removed: every counter passed its threshold, and none carries the surplus over.
    EXPECT_EQ(board().getLessTotalElimit(), 0);
    EXPECT_EQ(board().getMoreTotalElimit(), 0);
    EXPECT_EQ(board().getPropTotalElimit(), 0);
    EXPECT_EQ(board().getTimeTotalElimit(), 3) << "counted in every mode, used by the clock mode only";
    // The first new piece: the leftmost column with an empty cell, the lowest entry, now bound for row 7.
    JewelSprite* carrier = piece(56);
    std::vector<CustomSprite*> drops = dropsOf(carrier);
    ASSERT_EQ(drops.size(), 3u);
    for (CustomSprite* drop : drops) {
        switch (drop->getTag()) {
        // The values are random, so only their ranges are checked. The range 0 to 3 of the prop
        // drop is the range of prop kinds the board accepts.
        case 1:
            EXPECT_GE(drop->getValue(), 1);
            EXPECT_LE(drop->getValue(), 5);
            EXPECT_EQ(drop->getType(), kDropGold);
            break;
        case 2:
            EXPECT_GE(drop->getValue(), 6);
            EXPECT_LE(drop->getValue(), 10);
            break;
        case 3:
            EXPECT_GE(drop->getValue(), 0);
            EXPECT_LE(drop->getValue(), 3);
            EXPECT_EQ(drop->getPosition(), engine::Point(67.f, 20.f));
            EXPECT_FLOAT_EQ(drop->getScale(), 0.4f);
            EXPECT_EQ(drop->getType(), kDropProp);
            break;
        default:
            ADD_FAILURE() << "unexpected drop tag " << drop->getTag();
        }
    }
    for (int tag : {57, 58})
        EXPECT_TRUE(dropsOf(piece(tag)).empty()) << tag;
    runUntilStill();

    // When the carrier leaves the board its drops take it away.
    const engine::RefPtr<JewelSprite> keep(carrier);
    // Lines formed by the refill may have moved the carrier since it landed, so it is looked up by
    // identity and not expected at 56.
    const int at = [&] {
        for (int tag = 0; tag < 64; ++tag) {
            if (piece(tag) == carrier)
                return tag;
        }
        return -1;
    }();
    ASSERT_GE(at, 0);
    board().deleteSpriteInMatrix(at);
    EXPECT_EQ(cellAt(at).kind, kCellEmpty);
    // The cell is empty at once, while the sprite gets 20 frames, a third of a second, to leave
    // its parent.
    step(20);
    EXPECT_EQ(carrier->getParent(), nullptr);
}
